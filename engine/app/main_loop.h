#pragma once

#include <memory>

#include "engine/app/application.h"

namespace engine {

/// Runs a started application to its end in the platform's own way and returns the program's
/// exit code. The desktop loops in Application::Run. In the browser the page's frame callback
/// drives one Application::Frame per animation frame (the browser must get control back between
/// frames); this returns at once, the application lives on until a stop condition holds and is
/// then finished (Application::Finish) and destroyed.
int RunMainLoop(std::unique_ptr<Application> app);

}  // namespace engine
