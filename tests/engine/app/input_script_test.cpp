/*
 * Feeds JSON input scripts to InputScript and checks the resulting InputState or the exact error
 * text. A script is parsed from text or loaded from a file, Apply hands the events that are due at
 * a given time to the state, and BeginFrame follows before the keys and buttons are queried. Parse
 * and LoadFile report faults through a Status, so the tests look at its message instead of
 * catching exceptions.
 */
#include "engine/app/input_script.h"

#include <gtest/gtest.h>

namespace {

// The cases also cover defaults and limits: the key name "S" is found as "s", pad 8 and button 19
// are the highest numbers allowed, and a pointer event without "button" means mouse button 0.
// Button 1 shows up as the key "mouse 1" and must leave button 0 alone.
TEST(InputScriptTest, EveryEventKindBecomesItsInputEvent) {
  struct Case {
    const char* event;
    const char* key;  // the key named after the frame, or "" for none
    bool pointerDown;
  };
  const std::vector<Case> cases = {
      {R"({"t": 0, "key": "down", "name": "S"})", "s", false},
      {R"({"t": 0, "joystick": 8, "button": 19, "state": "down"})", "joystick 8 button 19", false},
      {R"({"t": 0, "pointer": "down", "screen": [10, 20]})", "", true},
      {R"({"t": 0, "pointer": "down", "button": 1, "world": [0, 0]})", "mouse 1", false},
  };
  for (const Case& c : cases) {
    engine::InputScript script;
    const engine::Status parsed = script.Parse(std::string("[") + c.event + "]");
    ASSERT_TRUE(parsed) << c.event << ": " << parsed.error().message;
    engine::InputState state;
    // The callback converts points given as "world". It returns them unchanged because no test
    // here checks a position.
    script.Apply(0, state, [](engine::Vector2 w) { return w; });
    // The script counts as finished as soon as its last event is applied, before the frame begins.
    EXPECT_TRUE(script.finished());
    state.BeginFrame();
    if (*c.key) {
      EXPECT_TRUE(state.GetKeyDown(c.key)) << c.event;
    }
    EXPECT_EQ(state.GetMouseButtonDown(0), c.pointerDown) << c.event;
  }
}

TEST(InputScriptTest, EventsWaitForTheirTimeInOrder) {
  engine::InputScript script;
  ASSERT_TRUE(script.Parse(R"([{"t": 1.0, "key": "up", "name": "a"}, {"t": 0.5, "key": "down", "name": "a"}])"));
  engine::InputState state;
  const auto same = [](engine::Vector2 w) { return w; };
  // At 0.4 neither event is due, and the script must hold both back.
  script.Apply(0.4, state, same);
  state.BeginFrame();
  EXPECT_FALSE(state.GetKey("a"));
  // An event whose time equals the given time is due, so 0.5 releases the key press and 1.0 the
  // release.
  script.Apply(0.5, state, same);
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyDown("a")) << "the earlier event comes first whatever the file order";
  script.Apply(1.0, state, same);
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyUp("a"));
  EXPECT_TRUE(script.finished());
}

// When the script is an object, its "events" list is what gets parsed; "seed" and "shots" are
// passed over without a fault.
TEST(InputScriptTest, AnObjectCarriesItsEventsBesideNotes) {
  engine::InputScript script;
  const engine::Status parsed =
      script.Parse(R"({"seed": 4, "shots": [{"angle": 30}], "events": [{"t": 0.5, "key": "down", "name": "a"}]})");
  ASSERT_TRUE(parsed) << parsed.error().message;
  engine::InputState state;
  script.Apply(0.5, state, [](engine::Vector2 w) { return w; });
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyDown("a"));
  EXPECT_TRUE(script.finished());
}

// Events are counted from 0 and parsing stops at the first fault: in the second case both events
// are wrong, yet the message names event 0. An object without "events" is refused as if it were
// not a list. The messages are compared whole, so a change of wording in the parser has to be made
// here too.
TEST(InputScriptTest, FaultsNameTheEvent) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"([{"key": "down", "name": "s"}])", "event 0: needs a time \"t\""},
      {R"([{"t": 0}, {"t": 1, "pointer": "sideways"}])",
       "event 0: expected \"pointer\", \"key\", \"joystick\", \"touch\" or \"text\""},
      {R"([{"t": 0, "joystick": 9, "button": 0, "state": "down"}])",
       "event 0: \"joystick\" is a pad number from 1 to 8"},
      {R"([{"t": 0, "joystick": 1, "button": 20, "state": "down"}])", "event 0: button 0 to 19, \"state\" down or up"},
      {R"([{"t": 0, "joystick": 1, "connect": "Pad", "family": "other"}])",
       "event 0: \"family\" is xbox or playstation"},
      {R"([{"t": 0, "touch": "down", "finger": 0}])", "event 0: a touch needs \"world\" or \"screen\" [x, y]"},
      {R"({"t": 0})", "expected a JSON list of input events"},
      {R"({"seed": 3, "events": {"t": 0}})", "\"events\" must be a JSON list of input events"},
      {R"({"events": [{"t": 0, "pointer": "sideways"}]})", "event 0: \"pointer\" is down, up or move"},
  };
  for (const auto& [text, expected] : cases) {
    engine::InputScript script;
    const engine::Status parsed = script.Parse(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().message, expected) << text;
  }
}

// Inputs saved from fuzzing: wrong-typed or out-of-range optional fields.
TEST(InputScriptTest, OptionalFieldsOfTheWrongTypeOrRangeAreFaults) {
  const std::string saved = std::string(VANTOR_SOURCE_DIR) + "/tests/fuzz/regressions/input_script/";
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"pointer_button_string.json", "event 0: \"button\" is a mouse button 0, 1 or 2"},
      {"button_1e10.json", "event 0: \"button\" is a mouse button 0, 1 or 2"},
      {"touch_finger_string.json", "event 0: \"finger\" is a finger number, 0 or more"},
      {"family_number.json", "event 0: \"family\" is xbox or playstation"},
  };
  for (const auto& [file, expected] : cases) {
    engine::InputScript script;
    const engine::Status loaded = script.LoadFile(saved + file);
    ASSERT_FALSE(loaded) << file;
    // LoadFile puts the path and a colon before the message that Parse would give.
    EXPECT_EQ(loaded.error().message, saved + file + ": " + expected);
  }
  // The large numbers would look valid if cut to 32 bits: 4294967297 is 2^32 + 1 and would become
  // pad 1, and 4294967296 would become button 0. The range must therefore be checked before the
  // value is narrowed. 1e300 fits no integer type, and 1.5 is not a whole number.
  const std::vector<std::pair<const char*, const char*>> inline_cases = {
      {R"([{"t": 0, "joystick": 4294967297, "button": 0, "state": "down"}])",
       "event 0: \"joystick\" is a pad number from 1 to 8"},
      {R"([{"t": 0, "joystick": 1, "button": 4294967296, "state": "down"}])",
       "event 0: button 0 to 19, \"state\" down or up"},
      {R"([{"t": 0, "joystick": 1, "axis": 1e300, "value": 1}])",
       "event 0: an axis event is {\"joystick\": j, \"axis\": n, \"value\": v}"},
      {R"([{"t": 0, "pointer": "down", "button": 1.5}])", "event 0: \"button\" is a mouse button 0, 1 or 2"},
      {R"([{"t": 0, "touch": "down", "finger": -1, "screen": [0, 0]}])",
       "event 0: \"finger\" is a finger number, 0 or more"},
  };
  for (const auto& [text, expected] : inline_cases) {
    engine::InputScript script;
    const engine::Status parsed = script.Parse(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().message, expected) << text;
  }
  engine::InputScript script;
  // A number written with a decimal point is accepted when its value is whole, so 2.0 is button 2.
  const engine::Status parsed = script.Parse(R"([{"t": 0, "pointer": "down", "button": 2.0, "world": [0, 0]}])");
  EXPECT_TRUE(parsed) << parsed.error().message;
}

}  // namespace
