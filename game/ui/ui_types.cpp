/*
 * Registers the tooltip components and teaches the field codecs to handle the tween handle that
 * ToolTipTrigger shares. The specialisation stands before RegisterUiTypes because C++ wants it
 * declared before any use that would instantiate it.
 */
#include "game/ui/ui_types.h"

#include "engine/serial/type_registry.h"
#include "game/ui/tool_tip_system.h"
#include "game/ui/tool_tip_trigger.h"
#include "game/ui/tooltip.h"

namespace engine {

/// The handle of a delayed call shows as its id; 0 for none.
template <>
struct FieldCodec<TweenHandle> {
  // Only the id is read back; this neither starts nor cancels a delayed call.
  static void Read(const Json& j, TweenHandle& v, ReadContext& ctx) { FieldCodec<std::uint64_t>::Read(j, v.id, ctx); }
  static Json Write(const TweenHandle& v) { return v.id; }
};

}  // namespace engine

namespace game {

void RegisterUiTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // `current` belongs to the class and not to an instance, so it is given to Static as a plain
  // pointer, not a pointer to member.
  types.Add<ToolTipSystem, engine::Behaviour>("ToolTipSystem")
      .Static("current", &ToolTipSystem::current)
      .Field("tooltip", &ToolTipSystem::tooltip);
  // rectTransform is Working because Awake looks it up on the same object.
  types.Add<Tooltip, engine::Behaviour>("Tooltip")
      .Field("headerField", &Tooltip::headerField)
      .Field("contentField", &Tooltip::contentField)
      .Field("layoutElement", &Tooltip::layoutElement)
      .Field("characterWrapLimit", &Tooltip::characterWrapLimit)
      .Working("rectTransform", &Tooltip::rectTransform);
  types.Add<ToolTipTrigger, engine::Behaviour>("ToolTipTrigger")
      .Static("delay", &ToolTipTrigger::delay)
      .Field("header", &ToolTipTrigger::header)
      .Field("content", &ToolTipTrigger::content);
}

}  // namespace game
