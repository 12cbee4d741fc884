#pragma once

#include "engine/render/sprite.h"
#include "engine/serial/field_codec.h"
#include "engine/ui/graphic.h"

namespace engine {

/// Which way a partly filled image grows.
enum class FillMethod { Horizontal, Vertical };

template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<FillMethod, const char*> names[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                 {FillMethod::Vertical, "Vertical"}};
};

/// A UI picture ("Image" in files): a sprite stretched over the rectangle, or
/// plain colour without one, tinted by `color`, and shown only up to
/// `fillAmount` of its width (or height), starting at the left (bottom) edge,
/// or at the right (top) with `fillOrigin` 1.
class UiImage : public Graphic {
 public:
  SpriteHandle sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;

  /// The shown fraction, in [0, 1].
  float fillAmount() const { return fillAmount_; }
  /// Sets the shown fraction, clamped to [0, 1].
  void SetFillAmount(float amount);

  void Paint(UiPaint& paint) override;
  /// The sprite's size in pixels; no wish without a sprite.
  float PreferredSize(int axis) const override;

 private:
  friend void RegisterUiTypes();
  float fillAmount_ = 1;
};

}  // namespace engine
