#pragma once

namespace engine {

/// Registers the 3D physics component types under the names content files use.
void RegisterPhysics3DTypes();

}  // namespace engine
