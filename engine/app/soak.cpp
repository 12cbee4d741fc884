/*
 * Plays the scenes of the build list for a set number of rounds under random input and collects
 * what goes wrong. Run drives PlayScene for each scene, which queues input through RandomInput and
 * then steps the application a frame at a time. Error lines, failed loads and memory growth all
 * end in Fault, labelled with currentScene_, so that field must be right before anything can fail.
 * The exit code is 0 only without faults and, where a report is asked for, with the report
 * written.
 */
#include "engine/app/soak.h"

#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/url_opener.h"

#include <fmt/format.h>

#include <array>
#include <fstream>

namespace engine {
namespace {

/// The keys the game's screens and levels read, and a few they do not.
constexpr std::array<const char*, 18> kKeys = {"space", "escape", "return", "a",  "d",    "s", "w",   "c", "m",
                                               "r",     "left",   "right",  "up", "down", "f", "tab", "1", "backspace"};

/// Resident memory of this process in kB (Linux), 0 where it cannot be read.
long ResidentKb() {
  // The first two numbers of statm are the total and the resident size in pages; each page is
  // counted as 4 kB, so 1000 pages give 4000.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * 4;
}

InputEvent Event(InputEvent::Kind kind, std::string key = {}) {
  InputEvent e{};
  e.kind = kind;
  e.key = std::move(key);
  return e;
}

}  // namespace

Soak::Soak(Application& app, Settings settings) : app_(app), settings_(settings), draws_(settings.seed) {}

// Equal faults of one scene share an entry: an error logged in 300 frames is stored once with
// times 300. The scene name is part of the text, so the same error in another scene is a separate
// fault.
void Soak::Fault(const std::string& what) {
  const std::string fault = fmt::format("{}: {}", currentScene_, what);
  for (FaultSeen& seen : faults_)
    if (seen.what == fault) {
      ++seen.times;
      return;
    }
  faults_.push_back({fault, 1});
}

Vector2 Soak::AnyPoint() { return {static_cast<float>(Draw(1920)), static_cast<float>(Draw(1080))}; }

void Soak::RandomInput() {
  InputState& input = app_.input();
  // Counts each event into inputs_ as it is queued.
  auto queue = [&](InputEvent e) {
    input.Queue(std::move(e));
    ++inputs_;
  };
  // While a drag runs, nothing else is drawn, so no other press can come between its start and its
  // release. With 3 frames left there are three moves, and the release follows the third in the
  // same frame.
  if (dragFramesLeft_ > 0) {
    // A drag in progress moves every frame and lets go at its end.
    InputEvent move = Event(InputEvent::Kind::PointerMove);
    move.screen = AnyPoint();
    move.hasPosition = true;
    queue(move);
    if (--dragFramesLeft_ == 0) queue(Event(InputEvent::Kind::PointerUp));
    return;
  }
  // Only 0 to 9 bring input. Tap and key press have two numbers each, so they come up twice as
  // often as the others.
  switch (Draw(40)) {
    case 0:
    case 1: {  // a tap
      InputEvent down = Event(InputEvent::Kind::PointerDown);
      down.screen = AnyPoint();
      down.hasPosition = true;
      queue(down);
      queue(Event(InputEvent::Kind::PointerUp));
      break;
    }
    case 2: {  // a drag over some frames, as a shot is made
      InputEvent down = Event(InputEvent::Kind::PointerDown);
      down.screen = AnyPoint();
      down.hasPosition = true;
      queue(down);
      // The added 1 gives every drag at least one move before its release.
      dragFramesLeft_ = 1 + Draw(60);
      break;
    }
    case 3: {  // a finger
      InputEvent touch = Event(InputEvent::Kind::TouchDown);
      touch.device = Draw(2);
      touch.screen = AnyPoint();
      touch.hasPosition = true;
      queue(touch);
      // The same event is reused, so all three phases keep one finger number, and the finger lifts
      // where the move ended.
      touch.kind = InputEvent::Kind::TouchMove;
      touch.screen = AnyPoint();
      queue(touch);
      touch.kind = InputEvent::Kind::TouchUp;
      queue(touch);
      break;
    }
    case 4:
    case 5: {  // a key, pressed and let go at once or held until a later draw lets go
      const char* key = kKeys[static_cast<size_t>(Draw(static_cast<int>(kKeys.size())))];
      queue(Event(InputEvent::Kind::KeyDown, key));
      if (Draw(2) == 0) queue(Event(InputEvent::Kind::KeyUp, key));
      break;
    }
    case 6:
      // The key is drawn without regard to what is held, so a release may also arrive for a key
      // that is not down.
      queue(Event(InputEvent::Kind::KeyUp, kKeys[static_cast<size_t>(Draw(static_cast<int>(kKeys.size())))]));
      break;
    case 7: {  // a pad: plugged in, then buttons and sticks
      // The first draw only plugs the pad in; buttons and sticks wait for later ones.
      // padConnected_ keeps connecting and removing in turn.
      if (!padConnected_) {
        InputEvent added = Event(InputEvent::Kind::JoystickAdded);
        added.device = 1;
        added.text = "Soak Pad";
        added.family = Draw(2) == 0 ? PadFamily::Xbox : PadFamily::PlayStation;
        queue(added);
        padConnected_ = true;
        break;
      }
      // The pad number in the key name matches the device number 1 given when the pad was added.
      const std::string button = fmt::format("joystick 1 button {}", Draw(20));
      queue(Event(InputEvent::Kind::KeyDown, button));
      queue(Event(InputEvent::Kind::KeyUp, button));
      InputEvent axis = Event(InputEvent::Kind::JoystickAxis);
      axis.device = 1;
      axis.axis = Draw(8);
      // Maps the draw to steps of a hundredth around the centre: 0 gives -1, 100 gives 0 and 150
      // gives 0.5.
      axis.value = static_cast<float>(Draw(201) - 100) / 100.0f;
      queue(axis);
      break;
    }
    case 8: {
      InputEvent text = Event(InputEvent::Kind::Text);
      text.text = Draw(2) == 0 ? "bird" : "a@b.c";
      queue(text);
      break;
    }
    case 9:
      if (padConnected_ && Draw(4) == 0) {
        InputEvent removed = Event(InputEvent::Kind::JoystickRemoved);
        removed.device = 1;
        queue(removed);
        padConnected_ = false;
      }
      break;
    default: break;  // most frames bring nothing new, as with a player
  }
}

void Soak::PlayScene(int buildIndex) {
  Runtime& runtime = app_.runtime();
  const std::string name = runtime.buildList()[static_cast<size_t>(buildIndex)];
  // Named before loading, so that errors logged during the load, and a failed load itself, count
  // against this scene.
  currentScene_ = name;
  ++scenes_;
  if (!runtime.LoadSceneNow(std::to_string(buildIndex))) {
    Fault("does not load");
    return;
  }
  const double end = runtime.time().time + settings_.secondsPerScene;
  // The tolerance treats a clock that rounding left just short of the end as having reached it,
  // which saves an extra frame.
  while (runtime.time().time + 1e-9 < end) {
    // Input can lead the game into another scene, so the label follows the active one each frame.
    currentScene_ = runtime.activeScene().name();
    RandomInput();
    app_.Frame();
    ++frames_;
    if (runtime.quitRequested()) {
      // A quit ends only this scene's turn; the request is withdrawn so that the following scenes
      // still run.
      runtime.CancelQuit();
      break;
    }
  }
  // A drag cut off by the end of the scene is let go here, or the next scene would begin with the
  // pointer held.
  if (dragFramesLeft_ > 0) {
    app_.input().Queue(Event(InputEvent::Kind::PointerUp));
    dragFramesLeft_ = 0;
  }
}

int Soak::Run() {
  SetUrlOpeningEnabled(false);  // a soak presses every social button; nothing is opened
  // The listener captures `this` and is removed after the last round. The fault list is logged
  // after that, so it cannot add to the faults it is printing.
  const int listener = Debug::AddListener([this](const LogLine& line) {
    if (line.level == LogLevel::Error) Fault("error line: " + line.text);
  });
  const int count = static_cast<int>(app_.runtime().buildList().size());
  for (int round = 0; round < settings_.rounds; ++round) {
    for (int index = 0; index < count; ++index) PlayScene(index);
    residentKbByRound_.push_back(ResidentKb());
  }
  Debug::RemoveListener(listener);
  SetUrlOpeningEnabled(true);
  currentScene_ = "soak";
  // Growth needs two rounds to compare and a first reading above 0, since 0 means memory could not
  // be read. With a factor of 1.2 and a slack of 10000 kB, a first round of 100000 kB allows up to
  // 130000 kB.
  if (residentKbByRound_.size() >= 2 && residentKbByRound_.front() > 0) {
    const long first = residentKbByRound_.front(), last = residentKbByRound_.back();
    if (static_cast<double>(last) >
        static_cast<double>(first) * settings_.growthFactor + static_cast<double>(settings_.growthSlackKb))
      Fault(fmt::format("resident memory grew from {} kB after the first round to {} kB after the last", first, last));
  }
  // Taken after the memory check, so that a growth fault is in the report too.
  const nlohmann::json summary = Summary();
  Debug::Log(
      fmt::format("Soak: {} scenes, {} inputs, {} frames, {} faults", scenes_, inputs_, frames_, faults_.size()));
  for (const FaultSeen& fault : faults_)
    Debug::LogWarning(fmt::format("Soak fault: {} ({} times)", fault.what, fault.times));
  if (!app_.options().report.empty()) {
    nlohmann::json report = app_.Report();
    report["soak"] = summary;
    std::ofstream out(app_.options().report);
    out << report.dump(2) << "\n";
    if (!out) {
      Debug::LogError("The report could not be written to " + app_.options().report);
      return 1;
    }
  }
  return faults_.empty() ? 0 : 1;
}

nlohmann::json Soak::Summary() const {
  nlohmann::json faults = nlohmann::json::array();
  for (const FaultSeen& fault : faults_) faults.push_back({{"fault", fault.what}, {"times", fault.times}});
  return {{"scenes", scenes_},
          {"inputs", inputs_},
          {"frames", frames_},
          {"faults", faults},
          {"residentKbByRound", residentKbByRound_},
          {"secondsPerScene", settings_.secondsPerScene},
          {"rounds", settings_.rounds}};
}

}  // namespace engine
