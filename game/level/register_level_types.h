#pragma once

/// Registers the level-play components (controller, labels, monsters, apples,
/// health meter, birds, trajectory preview) with the type registry.
void RegisterLevelTypes();
