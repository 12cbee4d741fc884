#pragma once

/// Registers clickable crates, hit relays, shattering pieces and the water surface.
void RegisterDestructibleTypes();
