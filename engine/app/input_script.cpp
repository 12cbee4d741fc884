#include "engine/app/input_script.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

bool ReadPair(const nlohmann::json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

}  // namespace

bool InputScript::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!Parse(text.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool InputScript::Parse(const std::string& text, std::string& error) {
  events_.clear();
  next_ = 0;
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    error = "expected a JSON list of input events";
    return false;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string where = "event " + std::to_string(i);
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) {
      error = where + ": needs a time \"t\"";
      return false;
    }
    Entry entry;
    entry.t = e["t"].get<double>();
    entry.event.kind = InputEvent::Kind::KeyDown;
    if (e.contains("pointer")) {
      const std::string what = e["pointer"].is_string() ? e["pointer"].get<std::string>() : "";
      if (what == "down") entry.event.kind = InputEvent::Kind::PointerDown;
      else if (what == "up") entry.event.kind = InputEvent::Kind::PointerUp;
      else if (what == "move") entry.event.kind = InputEvent::Kind::PointerMove;
      else {
        error = where + ": \"pointer\" is down, up or move";
        return false;
      }
      entry.event.button = e.value("button", 0);
      if (e.contains("world")) {
        if (!ReadPair(e["world"], entry.world)) {
          error = where + ": \"world\" is [x, y]";
          return false;
        }
        entry.worldPosition = true;
        entry.event.hasPosition = true;
      } else if (e.contains("screen")) {
        if (!ReadPair(e["screen"], entry.event.screen)) {
          error = where + ": \"screen\" is [x, y]";
          return false;
        }
        entry.event.hasPosition = true;
      } else if (entry.event.kind == InputEvent::Kind::PointerMove) {
        error = where + ": a move needs \"world\" or \"screen\"";
        return false;
      }
    } else if (e.contains("key")) {
      const std::string what = e["key"].is_string() ? e["key"].get<std::string>() : "";
      if (!e.contains("name") || !e["name"].is_string() || (what != "down" && what != "up")) {
        error = where + ": a key event is {\"key\": \"down\"|\"up\", \"name\": key}";
        return false;
      }
      entry.event.kind = what == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      entry.event.key = e["name"].get<std::string>();
    } else if (e.contains("joystick")) {
      if (!e["joystick"].is_number_integer() || !e.contains("button") || !e["button"].is_number_integer() ||
          !e.contains("state") || !e["state"].is_string()) {
        error = where + ": a joystick event is {\"joystick\": j, \"button\": b, \"state\": \"down\"|\"up\"}";
        return false;
      }
      const int j = e["joystick"].get<int>();
      const int b = e["button"].get<int>();
      if (j < 1 || j > 8 || b < 0 || b > 19) {
        error = where + ": joystick 1 to 8, button 0 to 19";
        return false;
      }
      const std::string state = e["state"].get<std::string>();
      if (state != "down" && state != "up") {
        error = where + ": \"state\" is down or up";
        return false;
      }
      entry.event.kind = state == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      entry.event.key = InputState::KeyOfCode(JoystickButtonCode(j, b));
    } else if (e.contains("text") && e["text"].is_string()) {
      entry.event.kind = InputEvent::Kind::Text;
      entry.event.text = e["text"].get<std::string>();
    } else {
      error = where + ": expected \"pointer\", \"key\", \"joystick\" or \"text\"";
      return false;
    }
    events_.push_back(std::move(entry));
  }
  std::stable_sort(events_.begin(), events_.end(), [](const Entry& a, const Entry& b) { return a.t < b.t; });
  return true;
}

void InputScript::Apply(double now, InputState& input, const std::function<Vector2(Vector2)>& worldToScreen) {
  while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
    Entry& entry = events_[next_++];
    if (entry.worldPosition) entry.event.screen = worldToScreen(entry.world);
    input.Queue(entry.event);
  }
}

}  // namespace engine
