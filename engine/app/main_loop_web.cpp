#include <emscripten.h>

#include <algorithm>
#include <string>

#include "engine/app/main_loop.h"

namespace engine {
namespace {

struct BrowserLoop {
  std::unique_ptr<Application> app;
  double lastMs = 0.0;
  std::string report;  // the last answer of vantor_report, kept while the page reads it
};

// The page has one game; its loop is reachable from the page's script (vantor_report).
BrowserLoop* running = nullptr;
// The report of the frame the game stopped at, for a page that reads it after the end.
std::string finalReport;

// A headless page runs fixed frames as fast as it can, in slices this long, so that the page
// still answers its script between them.
constexpr double kHeadlessSliceMs = 12.0;

// Frames longer than this (a tab in the background, a debugger stop) count as this long, so
// the physics does not try to catch up on seconds at once.
constexpr double kLongestFrameMs = 100.0;

void Tick(void* data) {
  auto* loop = static_cast<BrowserLoop*>(data);
  const double now = emscripten_get_now();
  if (loop->app->options().headless) {
    do {
      loop->app->Frame();
    } while (!loop->app->ShouldStop() && emscripten_get_now() - now < kHeadlessSliceMs);
  } else {
    const double elapsed = loop->lastMs == 0.0 ? Application::kHeadlessStep * 1000.0 : now - loop->lastMs;
    loop->app->Frame(static_cast<float>(std::min(elapsed, kLongestFrameMs) / 1000.0));
  }
  loop->lastMs = now;
  if (!loop->app->ShouldStop()) return;
  emscripten_cancel_main_loop();
  finalReport = loop->app->Report().dump();
  const int code = loop->app->Finish();
  running = nullptr;
  delete loop;
  emscripten_force_exit(code);
}

}  // namespace

int RunMainLoop(std::unique_ptr<Application> app) {
  auto* loop = new BrowserLoop{std::move(app), 0.0, {}};
  running = loop;
  // 0 frames per second: the browser's animation frame callback paces the loop.
  emscripten_set_main_loop_arg(&Tick, loop, 0, false);
  return 0;
}

}  // namespace engine

/// The running game's report (DESIGN.md's "The program") as JSON, for the page's script:
/// Module.ccall('vantor_report', 'string'). Once the game has ended, the report of its last
/// frame ("{}" before the first).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vantor_report() {
  if (engine::running == nullptr) return engine::finalReport.empty() ? "{}" : engine::finalReport.c_str();
  engine::running->report = engine::running->app->Report().dump();
  return engine::running->report.c_str();
}
