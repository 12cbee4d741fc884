/*
 * Runs the application to its end in one blocking call.
 */
#include "engine/app/main_loop.h"

namespace engine {

int RunMainLoop(std::unique_ptr<Application> app) { return app->Run(); }

}  // namespace engine
