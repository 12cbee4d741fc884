#pragma once

#include <set>

namespace engine {

/// Holds the game's input while something covers the game (a full-screen ad):
/// while any holder keeps the gate closed, the legacy `Input` calls and the
/// action library see no keys, buttons or axes. The UI layer reads the input
/// state itself, so whatever covers the game still gets its clicks.
class InputGate {
 public:
  /// Closes the gate for `holder` (any address that identifies it).
  static void Close(const void* holder);
  /// Releases `holder`'s hold; the gate opens when no hold is left.
  static void Open(const void* holder);
  static bool closed();
};

}  // namespace engine
