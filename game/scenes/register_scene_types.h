#pragma once

/// Registers the scene-flow components: menus, level selection, timer screens,
/// fades and text effects.
void RegisterSceneTypes();
