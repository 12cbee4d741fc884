#pragma once

/// Registers the breakable blocks and their flying debris with the type registry.
void RegisterWorldTypes();
