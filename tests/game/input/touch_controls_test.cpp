/*
 * Checks the TouchControls wrapper around one input asset: its JSON content file has to be there,
 * its text survives a parse and dump, and its single map and action carry fixed names and ids.
 * Enabling, the binding mask, the devices and the callbacks set through the wrapper have to show
 * up on the engine objects behind it. The fixture points the asset paths at the game's content
 * before a test body builds its TouchControls. The callback test invokes the action's events
 * directly, so no device input or frame loop takes part.
 */
#include "game/input/touch_controls.h"

#include "engine/core/asset_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

namespace vantor::testing {
namespace {

using engine::InputActionPhase;

// Keeps the phases in order of arrival, so one comparison with kAllThree checks order and count
// together.
class Recorder : public INewactionmapActions {
 public:
  void OnNewaction(engine::CallbackContext& context) override { phases.push_back(context.phase()); }
  std::vector<InputActionPhase> phases;
};

/// Sends the action's three notifications, as the input library would.
void NotifyAll(engine::InputAction& action) {
  // The pairs hold pointers to the events, so Invoke reaches the listeners registered on the
  // action itself and not those of a copy.
  for (auto [event, phase] : {std::pair{&action.started, InputActionPhase::Started},
                              std::pair{&action.performed, InputActionPhase::Performed},
                              std::pair{&action.cancelled, InputActionPhase::Cancelled}}) {
    engine::CallbackContext context(action, phase, {1, 0}, false, 0);
    event->Invoke(context);
  }
}

const std::vector<InputActionPhase> kAllThree = {InputActionPhase::Started, InputActionPhase::Performed,
                                                 InputActionPhase::Cancelled};

/// The asset is a content file: the game's content tree is the one in use.
class TouchControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::AssetPaths::Set(VANTOR_SOURCE_DIR "/content", VANTOR_BINARY_DIR "/content"); }
  // The paths are set through a static call and outlast the fixture, so they are emptied again for
  // whatever test runs next.
  void TearDown() override { engine::AssetPaths::Set({}, {}); }
};

TEST_F(TouchControlsTest, WithoutItsContentFileTheAssetIsRefusedNamingTheFile) {
  // Replaces the paths from SetUp with a directory that has to be absent for the test to mean
  // anything. It must come before the constructor, which is where the load is expected to fail.
  engine::AssetPaths::Set(std::filesystem::temp_directory_path() / "vantor-no-content", {});
  try {
    TouchControls controls;
    // Reached when the constructor does not throw. An exception of another type passes the catch
    // below and fails the test as well.
    ADD_FAILURE() << "built without its file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("input/TouchControls.json"), std::string::npos) << e.what();
  }
}

TEST_F(TouchControlsTest, TheAssetTextIsTheFixedMapInItsKeyOrder) {
  // Four blanks a level, keys in their fixed order: a round trip changes nothing.
  const std::string text = TouchControls::AssetText();
  // ordered_json keeps the keys in the order they were read, where plain json would sort them and
  // break the comparison. dump writes no final newline, so one is added.
  EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(4) + "\n", text);

  TouchControls controls;
  EXPECT_EQ(controls.asset().name(), "TouchControls");
  // An assertion that ends the test, because the calls below rely on the map being there.
  ASSERT_EQ(controls.asset().actionMaps().size(), 1u);
  const engine::InputActionMap& map = controls.Newactionmap().Get();
  EXPECT_EQ(map.name(), "New action map");
  EXPECT_EQ(map.id(), "0ad86f5e-8fb2-4cf8-9032-c04c11915302");
  engine::InputAction& action = controls.Newactionmap().Newaction();
  EXPECT_EQ(action.name(), "New action");
  EXPECT_EQ(action.id(), "6bba00d9-8d0b-46d5-8079-9307cc28b5df");
  EXPECT_EQ(action.type(), engine::InputActionType::PassThrough);
  EXPECT_EQ(action.expectedControlType(), "Touch");
  EXPECT_EQ(action.interactions(), "Press");
  ASSERT_EQ(action.bindings().size(), 1u);
  const engine::InputBinding& binding = action.bindings()[0];
  EXPECT_EQ(binding.id, "332ac96a-d66e-4fc3-adc7-5e5f97c31463");
  EXPECT_EQ(binding.path, "");
  EXPECT_EQ(binding.interactions, "Press");
  EXPECT_FALSE(binding.isComposite);
  EXPECT_TRUE(controls.controlSchemes().empty());
  EXPECT_EQ(controls.actions(), std::vector<engine::InputAction*>{&action});
  EXPECT_TRUE(controls.Contains(action));
  // It shares its name with the real action, so Contains cannot pass this by comparing names.
  engine::InputAction stranger("New action");
  EXPECT_FALSE(controls.Contains(stranger));
}

TEST_F(TouchControlsTest, EnableAndDisableReachTheMap) {
  TouchControls controls;
  // Taken before Enable and read after it: the map wrapper has to reflect the live state, not a
  // snapshot from when it was fetched.
  NewactionmapActions map = controls.Newactionmap();
  EXPECT_FALSE(map.enabled());
  controls.Enable();
  EXPECT_TRUE(map.enabled());
  EXPECT_TRUE(map.Newaction().enabled());
  map.Disable();
  // The asset holds a single map, so disabling that map leaves nothing enabled in the asset.
  EXPECT_FALSE(controls.asset().enabled());
  map.Enable();
  EXPECT_TRUE(static_cast<engine::InputActionMap&>(map).enabled());
  controls.Disable();
  EXPECT_FALSE(map.enabled());
}

TEST_F(TouchControlsTest, MaskAndDevicesAreTheAssets) {
  TouchControls controls;
  controls.SetBindingMask(engine::InputBinding::MaskByGroup("Touch"));
  controls.SetDevices(std::vector<engine::InputDevice>{engine::InputDevice::Touchscreen()});
  ASSERT_TRUE(controls.asset().bindingMask().has_value());
  EXPECT_EQ(controls.bindingMask()->groups, "Touch");
  ASSERT_TRUE(controls.asset().devices().has_value());
  EXPECT_EQ(*controls.devices(), std::vector<engine::InputDevice>{engine::InputDevice::Touchscreen()});
  controls.SetBindingMask(std::nullopt);
  EXPECT_FALSE(controls.asset().bindingMask().has_value());
}

TEST_F(TouchControlsTest, OneListenerAtATimeHearsAllThreePhases) {
  TouchControls controls;
  NewactionmapActions map = controls.Newactionmap();
  engine::InputAction& action = map.Newaction();
  int others = 0;
  // A listener from outside the callback interface. NotifyAll performs the action once per call
  // and is called three times, which gives the 3 expected at the end.
  action.performed += [&](engine::CallbackContext&) { ++others; };
  Recorder first, second;

  map.SetCallbacks(&first);
  // Registering the same listener again must not add it a second time, or first would hold six
  // phases instead of three.
  map.SetCallbacks(&first);
  NotifyAll(action);
  EXPECT_EQ(first.phases, kAllThree) << "registered twice, heard once";

  map.SetCallbacks(&second);
  NotifyAll(action);
  EXPECT_EQ(first.phases.size(), 3u) << "the replaced listener hears nothing more";
  EXPECT_EQ(second.phases, kAllThree);

  map.SetCallbacks(nullptr);
  NotifyAll(action);
  EXPECT_EQ(second.phases.size(), 3u);
  // Only started and cancelled can be expected empty here, since performed still holds the
  // counting listener added above.
  EXPECT_EQ(action.started.size(), 0u);
  EXPECT_EQ(action.cancelled.size(), 0u);
  EXPECT_EQ(others, 3) << "listeners added by others stay";
}

TEST_F(TouchControlsTest, DisposeEndsItsUse) {
  TouchControls controls;
  controls.Dispose();
  EXPECT_THROW(controls.asset(), std::logic_error);
  // The exception may come from fetching the map or from enabling it; the statement accepts
  // either.
  EXPECT_THROW(controls.Newactionmap().Enable(), std::logic_error);
}

}  // namespace
}  // namespace vantor::testing
