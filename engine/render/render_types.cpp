/*
 * Exposes the render components to the type registry and reads sprite references from JSON.
 * RegisterRenderTypes adds each component, with its base type where one is named, and binds string
 * keys to members, so renaming a key changes what content files must say. The sprite codec turns a
 * path into a loaded handle, or throws a ContentError carrying the loader's message.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_field.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/serial/type_registry.h"

namespace engine {

void FieldCodec<SpriteHandle>::Read(const Json& j, SpriteHandle& v, ReadContext&) {
  if (j.is_null()) {
    // Null is a valid value and clears the handle, so a file can drop a sprite that was set
    // before.
    v.reset();
    return;
  }
  if (!j.is_string()) detail::Expected("a sprite path", j);
  auto sprite = Sprite::Load(j.get<std::string>());
  // Thrown before v is assigned, so a failed load leaves the old handle in place.
  if (!sprite) throw ContentError(sprite.error().message);
  v = std::move(*sprite);
}

void RegisterRenderTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Add<Camera, Behaviour>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
  // Draw is pure virtual, so no plain Renderer can be created; this entry holds the colour and
  // sorting fields that the entries naming it as base do not list.
  types.Add<Renderer, Behaviour>("Renderer")
      .Field("color", &Renderer::color)
      .Field("sortingLayer", &Renderer::sortingLayer)
      .Field("sortingOrder", &Renderer::sortingOrder);
  types.Add<SpriteRenderer, Renderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
  types.Add<LineRenderer, Renderer>("LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace);
  types.Add<TextMesh>("TextMesh")
      .Field("text", &TextMesh::text)
      .Field("font", &TextMesh::font)
      .Field("fontSize", &TextMesh::fontSize)
      .Field("color", &TextMesh::color)
      .Field("anchor", &TextMesh::anchor)
      .Field("characterSize", &TextMesh::characterSize);
  types.Add<MeshRenderer, Renderer>("MeshRenderer");
  types.Add<ParticleSystem, Renderer>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("burst", &ParticleSystem::burst)
      .Field("rate", &ParticleSystem::rate)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("speed", &ParticleSystem::speed)
      .Field("size", &ParticleSystem::size)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("spreadAngle", &ParticleSystem::spreadAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("sprite", &ParticleSystem::sprite)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
}

}  // namespace engine
