/*
 * Answers clock queries from the TimeState of the current runtime, looked up again on each call,
 * and falls back to fixed defaults when there is none; the setters then do nothing.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {
namespace {
TimeState* Clock() {
  Runtime* runtime = Runtime::Current();
  return runtime ? &runtime->time() : nullptr;
}
}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }

double Time::timeAsDouble() {
  const TimeState* t = Clock();
  if (!t) return 0;
  // Inside a fixed step this and deltaTime switch to the fixed clock together, so code shared by
  // both kinds of update reads a matching pair.
  return t->inFixedStep ? t->fixedTime : t->time;
}

float Time::deltaTime() {
  const TimeState* t = Clock();
  if (!t) return 0;
  return t->inFixedStep ? t->fixedDeltaTime : t->deltaTime;
}

float Time::fixedDeltaTime() {
  const TimeState* t = Clock();
  return t ? t->fixedDeltaTime : 0.02f;
}

void Time::SetFixedDeltaTime(float seconds) {
  // A zero, negative or NaN step is ignored and the old one stays.
  if (TimeState* t = Clock(); t && seconds > 0) t->fixedDeltaTime = seconds;
}

float Time::maximumDeltaTime() {
  const TimeState* t = Clock();
  return t ? t->maximumDeltaTime : 1.0f / 3.0f;
}

float Time::unscaledDeltaTime() {
  const TimeState* t = Clock();
  return t ? t->unscaledDeltaTime : 0;
}

float Time::timeScale() {
  const TimeState* t = Clock();
  return t ? t->timeScale : 1;
}

void Time::SetTimeScale(float scale) {
  // Zero is accepted here, unlike for the fixed step.
  if (TimeState* t = Clock(); t && scale >= 0) t->timeScale = scale;
}

int Time::frameCount() {
  const TimeState* t = Clock();
  return t ? static_cast<int>(t->frameCount) : 0;
}

}  // namespace engine
