#pragma once

namespace engine {

/// Registers the 2D physics component types under the names content files use.
void RegisterPhysics2DTypes();

}  // namespace engine
