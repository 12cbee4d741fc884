#pragma once

namespace engine {

/// Registers Camera, SpriteRenderer, LineRenderer, TextMesh, MeshRenderer and
/// ParticleSystem with their file fields.
void RegisterRenderTypes();

}  // namespace engine
