/*
 * Turns a JSON list of timed input events into InputEvents and feeds them to the input state as
 * game time passes. LoadFile reads a file and hands its text to Parse, which checks each entry,
 * fills events_ and sorts it by time. Apply then walks that list with next_, a cursor that only
 * moves forward, so an event is queued once per parse. Parsing stops at the first bad entry, and
 * its message gains the event's index and, from LoadFile, the path.
 */
#include "engine/app/input_script.h"

#include "engine/serial/json_integer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {
namespace {

// Accepts exactly two numbers: [1, 2] passes, [1, 2, 3] and [1, "2"] do not. `out` is written only
// on success.
bool ReadPair(const nlohmann::json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

/// Reads the optional integer field `key` into `out` (left as it is when absent);
/// false when the field is there but not an integer from lo to hi.
bool OptionalInteger(const nlohmann::json& e, const char* key, int lo, int hi, int& out) {
  if (!e.contains(key)) return true;
  const auto value = JsonInteger(e[key], lo, hi);
  if (!value) return false;
  out = static_cast<int>(*value);
  return true;
}

/// Joystick events: a button, an axis, or a pad plugged in or out.
Status ParseJoystick(const nlohmann::json& e, InputEvent& event) {
  // The caller has already found "joystick" in `e`; operator[] on a const object needs the key to
  // exist.
  const auto pad = JsonInteger(e["joystick"], 1, 8);
  if (!pad) return Fail("\"joystick\" is a pad number from 1 to 8");
  const int j = static_cast<int>(*pad);
  // Set before the branches, because connecting, disconnecting and axis events all tell the pad by
  // its number.
  event.device = j;
  if (e.contains("connect")) {
    if (!e["connect"].is_string()) {
      return Fail("\"connect\" is the pad's name");
    }
    event.kind = InputEvent::Kind::JoystickAdded;
    event.text = e["connect"].get<std::string>();
    // The type is tested first because value() throws when the field is there but is not a string.
    // An absent family gives an empty string and leaves event.family as it was.
    if (e.contains("family") && !e["family"].is_string()) return Fail("\"family\" is xbox or playstation");
    const std::string family = e.value("family", "");
    if (family == "xbox") event.family = PadFamily::Xbox;
    else if (family == "playstation") event.family = PadFamily::PlayStation;
    else if (!family.empty()) {
      return Fail("\"family\" is xbox or playstation");
    }
    return Ok();
  }
  if (e.contains("disconnect")) {
    event.kind = InputEvent::Kind::JoystickRemoved;
    return Ok();
  }
  if (e.contains("axis")) {
    const auto axis = JsonInteger(e["axis"], 0, std::numeric_limits<int>::max());
    if (!axis || !e.contains("value") || !e["value"].is_number()) {
      return Fail("an axis event is {\"joystick\": j, \"axis\": n, \"value\": v}");
    }
    event.kind = InputEvent::Kind::JoystickAxis;
    event.axis = static_cast<int>(*axis);
    // Values beyond the ends are pulled in, not refused: 1.5 becomes 1.
    event.value = std::clamp(e["value"].get<float>(), -1.0f, 1.0f);
    return Ok();
  }
  if (!e.contains("button") || !e["button"].is_number_integer() || !e.contains("state") || !e["state"].is_string()) {
    return Fail("a joystick event is {\"joystick\": j, \"button\": b, \"state\": \"down\"|\"up\"}");
  }
  const auto button = JsonInteger(e["button"], 0, 19);
  const std::string state = e["state"].get<std::string>();
  if (!button || (state != "down" && state != "up")) {
    return Fail("button 0 to 19, \"state\" down or up");
  }
  // A pad button travels as an ordinary key event. Pad and button number are folded into one key
  // code, whose key name goes into event.key.
  event.kind = state == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  event.key = InputState::KeyOfCode(JoystickButtonCode(j, static_cast<int>(*button)));
  return Ok();
}

}  // namespace

Status InputScript::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Fail(path + ": cannot be read");
  // An empty file leaves the text empty, which Parse refuses as not being a list.
  std::ostringstream text;
  text << in.rdbuf();
  Status parsed = Parse(text.str());
  if (!parsed) return Fail(path + ": " + parsed.error().message);
  return Ok();
}

Status InputScript::Parse(const std::string& text) {
  // Starting from an empty list and a cursor at 0 lets one InputScript be parsed again for another
  // run.
  events_.clear();
  next_ = 0;
  // With exceptions turned off, malformed text gives a discarded value, which holds no "events"
  // and so ends in the plain list message below.
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  // A stored level solution is an object that carries its events beside notes
  // of its own (the seed it was found with, its shots).
  const bool wrapped = parsed.is_object() && parsed.contains("events");
  const auto& doc = wrapped ? parsed["events"] : parsed;
  if (parsed.is_discarded() || !doc.is_array()) {
    return Fail(wrapped ? "\"events\" must be a JSON list of input events" : "expected a JSON list of input events");
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string where = "event " + std::to_string(i);
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) {
      return Fail(where + ": needs a time \"t\"");
    }
    Entry entry;
    entry.t = e["t"].get<double>();
    entry.event.kind = InputEvent::Kind::KeyDown;
    // The first field found decides the kind of event, in the order pointer, key, joystick, touch,
    // text; an entry with both "pointer" and "key" is a pointer event.
    if (e.contains("pointer")) {
      // A value that is not a string becomes empty, so it fails with the same message as an
      // unknown word.
      const std::string what = e["pointer"].is_string() ? e["pointer"].get<std::string>() : "";
      if (what == "down") entry.event.kind = InputEvent::Kind::PointerDown;
      else if (what == "up") entry.event.kind = InputEvent::Kind::PointerUp;
      else if (what == "move") entry.event.kind = InputEvent::Kind::PointerMove;
      else {
        return Fail(where + ": \"pointer\" is down, up or move");
      }
      if (!OptionalInteger(e, "button", 0, 2, entry.event.button))
        return Fail(where + ": \"button\" is a mouse button 0, 1 or 2");
      // "world" wins when both positions are given. A press or release may leave out both, and
      // hasPosition is then not set here; only a move must say where it goes.
      if (e.contains("world")) {
        if (!ReadPair(e["world"], entry.world)) {
          return Fail(where + ": \"world\" is [x, y]");
        }
        entry.worldPosition = true;
        entry.event.hasPosition = true;
      } else if (e.contains("screen")) {
        if (!ReadPair(e["screen"], entry.event.screen)) {
          return Fail(where + ": \"screen\" is [x, y]");
        }
        entry.event.hasPosition = true;
      } else if (entry.event.kind == InputEvent::Kind::PointerMove) {
        return Fail(where + ": a move needs \"world\" or \"screen\"");
      }
    } else if (e.contains("key")) {
      const std::string what = e["key"].is_string() ? e["key"].get<std::string>() : "";
      if (!e.contains("name") || !e["name"].is_string() || (what != "down" && what != "up")) {
        return Fail(where + ": a key event is {\"key\": \"down\"|\"up\", \"name\": key}");
      }
      entry.event.kind = what == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      entry.event.key = e["name"].get<std::string>();
    } else if (e.contains("joystick")) {
      Status joystick = ParseJoystick(e, entry.event);
      if (!joystick) return Fail(where + ": " + joystick.error().message);
    } else if (e.contains("touch")) {
      const std::string what = e["touch"].is_string() ? e["touch"].get<std::string>() : "";
      if (what == "down") entry.event.kind = InputEvent::Kind::TouchDown;
      else if (what == "move") entry.event.kind = InputEvent::Kind::TouchMove;
      else if (what == "up") entry.event.kind = InputEvent::Kind::TouchUp;
      else {
        return Fail(where + ": \"touch\" is down, move or up");
      }
      // The finger number goes into the device field, which holds the pad number for joystick
      // events.
      if (!OptionalInteger(e, "finger", 0, std::numeric_limits<int>::max(), entry.event.device))
        return Fail(where + ": \"finger\" is a finger number, 0 or more");
      if (e.contains("world")) {
        if (!ReadPair(e["world"], entry.world)) {
          return Fail(where + ": \"world\" is [x, y]");
        }
        entry.worldPosition = true;
      } else if (!e.contains("screen") || !ReadPair(e["screen"], entry.event.screen)) {
        return Fail(where + ": a touch needs \"world\" or \"screen\" [x, y]");
      }
      // Unlike a pointer press, a touch has a position in every phase, the lifting of the finger
      // included.
      entry.event.hasPosition = true;
    } else if (e.contains("text") && e["text"].is_string()) {
      entry.event.kind = InputEvent::Kind::Text;
      entry.event.text = e["text"].get<std::string>();
    } else {
      return Fail(where + ": expected \"pointer\", \"key\", \"joystick\", \"touch\" or \"text\"");
    }
    events_.push_back(std::move(entry));
  }
  // Entries may be written in any order. The sort is stable so that events with the same time keep
  // their order in the file: a "down" and an "up" both at 1.0 still arrive as down, then up.
  std::stable_sort(events_.begin(), events_.end(), [](const Entry& a, const Entry& b) { return a.t < b.t; });
  return Ok();
}

void InputScript::Apply(double now, InputState& input, const std::function<Vector2(Vector2)>& worldToScreen) {
  // The small tolerance absorbs rounding in a clock summed from frame steps: at 0.4999999999 an
  // event for 0.5 is due now, not a frame later. The loop queues everything overdue, so a long
  // frame drops nothing.
  while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
    Entry& entry = events_[next_++];
    // World points are converted only when the event is due, because the view may have moved since
    // the script was parsed.
    if (entry.worldPosition) entry.event.screen = worldToScreen(entry.world);
    input.Queue(entry.event);
  }
}

}  // namespace engine
