/*
 * Keeps one set of holder addresses in a function-local static, so closing twice counts once and
 * opening removes that hold.
 */
#include "engine/input/input_gate.h"

namespace engine {
namespace {
std::set<const void*>& Holders() {
  static std::set<const void*> holders;
  return holders;
}
}  // namespace

void InputGate::Close(const void* holder) { Holders().insert(holder); }
void InputGate::Open(const void* holder) { Holders().erase(holder); }
bool InputGate::closed() { return !Holders().empty(); }

}  // namespace engine
