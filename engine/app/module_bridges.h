#pragma once

namespace engine {

/// Connects modules that must not know each other: the physics module reads
/// sprite outlines and the drawing order of colliders from the renderer.
void InstallModuleBridges();

}  // namespace engine
