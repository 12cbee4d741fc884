#pragma once

/// Registers the launchers' and camera components with their fields and operations.
void RegisterLaunchersTypes();
