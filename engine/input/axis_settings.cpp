/*
 * Reads axis definitions from the settings text, one fixed-size block of lines at a time. Parse
 * finds a block's start line, then checks that the following lines carry the expected keys in
 * order and hands each value to Store, which validates it and fills one field. An axis joins the
 * result only when its whole block is good. After a fault the scan resumes at the next start line,
 * so one call can report several errors and still return the good axes.
 */
#include "engine/input/axis_settings.h"

#include "engine/core/asset_paths.h"
#include "engine/core/text.h"
#include "engine/input/input_state.h"

#include <array>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The start line plus one line per key; kKeys takes its size from this, and Store's case numbers
// follow the order of kKeys, so all three must change together.
constexpr int kBlockLines = 16;

// Keys of lines 2 to 16 of a block, in the order the block must give them.
constexpr std::array<const char*, kBlockLines - 1> kKeys = {"m_Name",
                                                            "descriptiveName",
                                                            "descriptiveNegativeName",
                                                            "negativeButton",
                                                            "positiveButton",
                                                            "altNegativeButton",
                                                            "altPositiveButton",
                                                            "gravity",
                                                            "dead",
                                                            "sensitivity",
                                                            "snap",
                                                            "invert",
                                                            "type",
                                                            "axis",
                                                            "joyNum"};

std::string Trim(const std::string& s) { return std::string(text::Trim(s)); }

// Searching backwards from position 0 makes this a "starts with" test. The version number after
// the colon is not looked at.
bool IsBlockStart(const std::string& trimmed) { return trimmed.rfind("- serializedVersion:", 0) == 0; }

/// Splits "key: value"; false when the line has no "key:".
bool SplitKey(const std::string& trimmed, std::string& key, std::string& value) {
  // Splits at the first colon, so a value may hold colons itself: "m_Name: a:b" gives "a:b".
  const auto colon = trimmed.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  key = trimmed.substr(0, colon);
  value = Trim(trimmed.substr(colon + 1));
  return true;
}

/// Stores the value of line `index` (0 = m_Name) of a block; an error text when it is bad.
std::string Store(InputAxis& axis, size_t index, const std::string& value) {
  // Parsed up front for the whole-number cases below; for text values it is simply empty and
  // unused.
  const std::optional<int> n = text::ParseInt(value);
  switch (index) {
    case 0:
      if (value.empty()) return "an axis needs a name";
      axis.name = value;
      return "";
    case 1: axis.descriptiveName = value; return "";
    case 2: axis.descriptiveNegativeName = value; return "";
    case 3: axis.negativeButton = InputState::Normalise(value); return "";
    case 4: axis.positiveButton = InputState::Normalise(value); return "";
    case 5: axis.altNegativeButton = InputState::Normalise(value); return "";
    case 6: axis.altPositiveButton = InputState::Normalise(value); return "";
    case 7:
    case 8:
    case 9: {
      const std::optional<double> f = text::ParseNumber(value);
      // A missing number is tested first, so the value is read only when there is one. "-1" and
      // "fast" are both refused, "0" is accepted.
      if (!f || *f < 0) return std::string(kKeys[index]) + " must be a number of 0 or more";
      (index == 7 ? axis.gravity : index == 8 ? axis.dead : axis.sensitivity) = static_cast<float>(*f);
      return "";
    }
    case 10:
    case 11:
      // Compares the text itself, so "true" or "01" is refused.
      if (value != "0" && value != "1") return std::string(kKeys[index]) + " must be 0 or 1";
      (index == 10 ? axis.snap : axis.invert) = value == "1";
      return "";
    case 12:
      if (!n || *n < 0 || *n > 2)
        return "type must be 0 (key or mouse button), 1 (mouse movement) or 2 (joystick axis)";
      axis.type = static_cast<InputAxis::Type>(*n);
      return "";
    case 13:
      if (!n || *n < 0 || *n >= InputState::kJoystickAxes)
        return "axis must be a whole number from 0 to " + std::to_string(InputState::kJoystickAxes - 1);
      axis.axis = *n;
      return "";
    // Reached only with index 14, joyNum, since Parse stops at the end of kKeys.
    default:
      if (!n || *n < 0 || *n > InputState::kMaxJoysticks)
        return "joyNum must be 0 (any pad) or a joystick from 1 to " + std::to_string(InputState::kMaxJoysticks);
      axis.joyNum = *n;
      return "";
  }
}

}  // namespace

AxisSettings AxisSettings::Parse(const std::string& text, std::vector<std::string>& errors) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  AxisSettings settings;
  bool seenBlock = false;
  size_t i = 0;
  while (i < lines.size()) {
    const std::string first = Trim(lines[i]);
    if (!IsBlockStart(first)) {
      // Lines before the first block are the header and pass silently; after it, a line outside a
      // block that is not blank is an error.
      if (seenBlock && !first.empty())
        errors.push_back("line " + std::to_string(i + 1) + ": expected an axis block (\"- serializedVersion: 3\")");
      ++i;
      continue;
    }
    seenBlock = true;
    const size_t start = i;
    InputAxis axis;
    // Line numbers in axes and errors count from 1, while `start` counts from 0.
    axis.line = static_cast<int>(start + 1);
    std::string error;
    size_t k = 0;
    for (; k < kKeys.size() && error.empty(); ++k) {
      const size_t at = start + 1 + k;
      if (at >= lines.size()) {
        // The count includes the start line: text that stops after three keys reports 4 of 16
        // lines.
        error = "line " + std::to_string(start + 1) + ": the axis block ends after " + std::to_string(k + 1) +
                " of its " + std::to_string(kBlockLines) + " lines";
        break;
      }
      const std::string trimmed = Trim(lines[at]);
      std::string key, value;
      if (!SplitKey(trimmed, key, value) || key != kKeys[k] || IsBlockStart(trimmed)) {
        error = "line " + std::to_string(at + 1) + ": expected \"" + kKeys[k] + ":\" in the axis block of line " +
                std::to_string(start + 1);
        break;
      }
      const std::string fault = Store(axis, k, value);
      if (!fault.empty()) error = "line " + std::to_string(at + 1) + ": " + fault;
    }
    if (error.empty()) {
      settings.axes_.push_back(std::move(axis));
      i = start + kBlockLines;
    } else {
      // The search resumes right after the start line rather than 16 lines on, because a block
      // that is too short would otherwise swallow the start of the next one.
      errors.push_back(error);
      // Go on with the next block; a bad block is skipped alone.
      i = start + 1;
      while (i < lines.size() && !IsBlockStart(Trim(lines[i]))) ++i;
    }
  }
  return settings;
}

AxisSettings AxisSettings::Load(const std::filesystem::path& path, std::vector<std::string>& errors) {
  // Binary mode leaves line endings as stored; the carriage return of a Windows line ending is
  // removed later by Trim.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back("cannot be read");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), errors);
}

std::filesystem::path AxisSettings::DefaultPath() {
  std::filesystem::path content = AssetPaths::content();
  // A trailing slash would make parent_path() below remove only the slash. With "/game/content/"
  // this step gives "/game/content", and the result is "/game/ProjectSettings/InputManager.asset".
  if (!content.has_filename()) content = content.parent_path();  // "content/"
  if (content.empty()) content = ".";
  return std::filesystem::absolute(content).lexically_normal().parent_path() / "ProjectSettings" / "InputManager.asset";
}

}  // namespace engine
