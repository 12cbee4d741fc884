#pragma once

#include "engine/core/component.h"

#include <exception>

namespace engine::detail {

/// Reports an exception that escaped a component's moment; the frame goes on.
void ReportHookError(const Component& component, const char* moment, const std::exception* error);

/// Runs one moment of a component so that an exception in game code is logged
/// and never unwinds through the engine.
template <class F>
void Guard(const Component& component, const char* moment, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    ReportHookError(component, moment, &e);
  } catch (...) {
    ReportHookError(component, moment, nullptr);
  }
}

}  // namespace engine::detail
