/*
 * Turns queued input events into a per-frame picture of keys, mouse buttons, the pointer, touches
 * and pads. Everything pressable is a lower-case string in three sets (held, went down, went up),
 * so mouse and pad buttons pass through the same Press and Release as keyboard keys. BeginFrame
 * first drops what belonged to the last frame, then replays the queue in arrival order, and the
 * getters read the result until the next call. The first finger down also acts as mouse button 0
 * and moves the pointer. Pads are addressed by 1-based slot numbers.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

struct NamedCode {
  int code;
  const char* name;
};

// Key codes outside printable ASCII, numbered as desktop engines number them.
constexpr NamedCode kNamedCodes[] = {
    {8, "backspace"},     {9, "tab"},           {12, "clear"},       {13, "return"},      {19, "pause"},
    {27, "escape"},       {127, "delete"},      {256, "[0]"},        {257, "[1]"},        {258, "[2]"},
    {259, "[3]"},         {260, "[4]"},         {261, "[5]"},        {262, "[6]"},        {263, "[7]"},
    {264, "[8]"},         {265, "[9]"},         {266, "[.]"},        {267, "[/]"},        {268, "[*]"},
    {269, "[-]"},         {270, "[+]"},         {271, "enter"},      {272, "equals"},     {273, "up"},
    {274, "down"},        {275, "right"},       {276, "left"},       {277, "insert"},     {278, "home"},
    {279, "end"},         {280, "page up"},     {281, "page down"},  {282, "f1"},         {283, "f2"},
    {284, "f3"},          {285, "f4"},          {286, "f5"},         {287, "f6"},         {288, "f7"},
    {289, "f8"},          {290, "f9"},          {291, "f10"},        {292, "f11"},        {293, "f12"},
    {294, "f13"},         {295, "f14"},         {296, "f15"},        {300, "numlock"},    {301, "caps lock"},
    {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"}, {306, "left ctrl"},
    {307, "right alt"},   {308, "left alt"},    {309, "right cmd"},  {310, "left cmd"},   {313, "alt gr"},
    {315, "help"},        {316, "print"},       {317, "sys req"},    {318, "break"},      {319, "menu"},
};

// Splits a key such as "joystick 2 button 13" into 2 and 13. The outputs are written before the
// final range check, so they mean something only when the result is true.
bool IsPadKey(const std::string& key, int& joystick, int& button) {
  // "joystick J button B" with J >= 1
  if (key.rfind("joystick ", 0) != 0) return false;
  const auto mid = key.find(" button ");
  // "joystick " is 9 characters long, so in "joystick button 3" the match starts at 8 and the
  // any-pad form is refused here. This keeps UpdateAnyPadButton from being triggered by the key it
  // maintains itself.
  if (mid == std::string::npos || mid <= 9) return false;
  const std::string j = key.substr(9, mid - 9);
  const std::string b = key.substr(mid + 8);
  // At most two digits each, which also keeps stoi below from overflowing.
  if (j.empty() || b.empty() || j.size() > 2 || b.size() > 2) return false;
  if (!std::all_of(j.begin(), j.end(), ::isdigit) || !std::all_of(b.begin(), b.end(), ::isdigit)) return false;
  joystick = std::stoi(j);
  button = std::stoi(b);
  return joystick >= 1 && button < InputState::kJoystickButtons;
}

}  // namespace

std::string InputState::Normalise(const std::string& name) {
  std::string out = name;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Skips the lower-case copy when the name has no capitals, so the frequent lookups build no new
// string.
bool InputState::Holds(const std::unordered_set<std::string>& keys, const std::string& name) {
  if (keys.empty()) return false;
  if (std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); }))
    return keys.count(name) > 0;
  return keys.count(Normalise(name)) > 0;
}

std::string InputState::JoystickKey(int joystick, int button) {
  if (joystick <= 0) return "joystick button " + std::to_string(button);
  return "joystick " + std::to_string(joystick) + " button " + std::to_string(button);
}

// Checks the ranges from specific to general. Pad codes run from 330 to 509: 353 is 23 past the
// base, so 23 / 20 and 23 % 20 give "joystick 1 button 3", while 330 to 349 give the any-pad form.
// Printable codes become one lower-case character, so 65 and 97 both give "a". An unlisted code
// still gets a distinct name, such as "key 400" for no listed key outside the pad range.
std::string InputState::KeyOfCode(int code) {
  if (code >= JoystickButtonCode(0, 0) && code < JoystickButtonCode(9, 0))
    return JoystickKey((code - 330) / 20, (code - 330) % 20);
  if (code >= 323 && code <= 329) return MouseKey(code - 323);
  if (code >= 32 && code < 127) return std::string(1, static_cast<char>(std::tolower(code)));
  for (const NamedCode& named : kNamedCodes)
    if (named.code == code) return named.name;
  return "key " + std::to_string(code);
}

void InputState::Press(const std::string& key) {
  // A key that is already held isn't reported as newly down again.
  if (held_.insert(key).second) down_.insert(key);
}

void InputState::Release(const std::string& key) {
  // A release counts only for a held key, so a key-up arriving after Reset is ignored. A press and
  // release within one frame leave the key in both down_ and up_ but not in held_.
  if (held_.erase(key)) up_.insert(key);
}

InputState::Pad* InputState::FindPad(int joystick) {
  // Joysticks count from 1 while pads_ counts from 0; a slot not opened so far gives null.
  if (joystick < 1 || joystick > static_cast<int>(pads_.size())) return nullptr;
  return &pads_[static_cast<size_t>(joystick - 1)];
}

const InputState::Pad* InputState::FindPad(int joystick) const {
  if (joystick < 1 || joystick > static_cast<int>(pads_.size())) return nullptr;
  return &pads_[static_cast<size_t>(joystick - 1)];
}

bool InputState::JoystickConnected(int joystick) const {
  const Pad* pad = FindPad(joystick);
  return pad && pad->connected;
}

PadFamily InputState::JoystickFamily(int joystick) const {
  const Pad* pad = FindPad(joystick);
  return pad ? pad->family : PadFamily::Generic;
}

bool InputState::anyJoystickConnected() const {
  for (const Pad& pad : pads_)
    if (pad.connected) return true;
  return false;
}

float InputState::JoystickAxis(int joystick, int axis) const {
  const Pad* pad = FindPad(joystick);
  if (!pad || !pad->connected || axis < 0 || axis >= kJoystickAxes) return 0;
  return pad->axes[static_cast<size_t>(axis)];
}

// Recomputes the shared key from all slots instead of counting presses. If pads 1 and 2 both hold
// button 0 and pad 1 lets go, "joystick button 0" stays held and no up is reported until pad 2
// lets go too.
void InputState::UpdateAnyPadButton(int button) {
  bool any = false;
  for (int j = 1; j <= kMaxJoysticks; ++j)
    if (held_.count(JoystickKey(j, button))) any = true;
  if (any) Press(JoystickKey(0, button));
  else Release(JoystickKey(0, button));
}

void InputState::ApplyKey(const InputEvent& e, bool down) {
  const std::string key = Normalise(e.key);
  if (down) Press(key);
  else Release(key);
  // The pad's own key has to be updated first, because UpdateAnyPadButton reads held_.
  int joystick = 0, button = 0;
  if (IsPadKey(key, joystick, button)) UpdateAnyPadButton(button);
}

// Goes through Release rather than erasing, so that unplugging a pad reports its held buttons as
// going up in that frame.
void InputState::ReleasePad(int joystick) {
  for (int b = 0; b < kJoystickButtons; ++b) {
    if (!held_.count(JoystickKey(joystick, b))) continue;
    Release(JoystickKey(joystick, b));
    UpdateAnyPadButton(b);
  }
  if (Pad* pad = FindPad(joystick)) pad->axes.fill(0);
}

// Finds the live entry of the finger and moves it through its phases. Entries already ended are
// skipped, so a finger id reused within the same frame starts a new touch instead of reviving the
// old one.
void InputState::ApplyTouch(const InputEvent& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
    return t.fingerId == e.device && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
  switch (e.kind) {
    case InputEvent::Kind::TouchDown:
      if (it != touches_.end()) break;  // a finger is only down once
      touches_.push_back({e.device, e.screen, {0, 0}, TouchPhase::Began});
      // A finger takes over the pointer only when it lands while none drives it. Fingers already
      // down don't inherit it when the driving finger lifts.
      if (primaryFinger_ < 0) {
        primaryFinger_ = e.device;
        pointer_ = primaryPosition_ = e.screen;
        Press(MouseKey(0));
      }
      break;
    case InputEvent::Kind::TouchMove:
      if (it == touches_.end()) break;
      // Deltas add up over the frame: moves of 3 and then 4 pixels give 7.
      it->deltaPosition += e.screen - it->position;
      it->position = e.screen;
      // A touch that lands and moves in one frame keeps Began, so its start isn't hidden from
      // readers.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      if (e.device == primaryFinger_) pointer_ = primaryPosition_ = e.screen;
      break;
    case InputEvent::Kind::TouchUp:
      if (it == touches_.end()) break;
      it->deltaPosition += e.screen - it->position;
      it->position = e.screen;
      // The entry stays in the list for this frame; the next BeginFrame removes it.
      it->phase = TouchPhase::Ended;
      if (e.device == primaryFinger_) {
        pointer_ = primaryPosition_ = e.screen;
        primaryFinger_ = -1;
        Release(MouseKey(0));
      }
      break;
    default: break;
  }
}

void InputState::BeginFrame() {
  down_.clear();
  up_.clear();
  text_.clear();
  scroll_ = 0;
  // Taken before the queue is replayed, so the delta covers all pointer events of the frame,
  // including the jump to where a new finger lands.
  const Vector2 before = pointer_;
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches_.end());
  // Surviving touches start the frame at rest, and a queued move turns them to Moved again.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  for (const InputEvent& e : queued_) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: ApplyKey(e, true); break;
      case InputEvent::Kind::KeyUp: ApplyKey(e, false); break;
      case InputEvent::Kind::PointerDown:
        if (e.hasPosition) pointer_ = e.screen;
        Press(MouseKey(e.button));
        break;
      case InputEvent::Kind::PointerUp:
        if (e.hasPosition) pointer_ = e.screen;
        Release(MouseKey(e.button));
        break;
      case InputEvent::Kind::PointerMove:
        if (e.hasPosition) pointer_ = e.screen;
        break;
      case InputEvent::Kind::Text: text_ += e.text; break;
      case InputEvent::Kind::Scroll: scroll_ += e.value; break;
      case InputEvent::Kind::TouchDown:
      case InputEvent::Kind::TouchMove:
      case InputEvent::Kind::TouchUp: ApplyTouch(e); break;
      case InputEvent::Kind::JoystickAdded: {
        if (e.device < 1 || e.device > kMaxJoysticks) break;
        const auto slot = static_cast<size_t>(e.device);
        // Names and pads grow together, so a slot found in pads_ also exists in joystickNames_,
        // which the removal case relies on.
        if (joystickNames_.size() < slot) joystickNames_.resize(slot);
        if (pads_.size() < slot) pads_.resize(slot);
        joystickNames_[slot - 1] = e.text;
        pads_[slot - 1].connected = true;
        pads_[slot - 1].family = e.family;
        pads_[slot - 1].axes.fill(0);
        break;
      }
      case InputEvent::Kind::JoystickRemoved:
        if (Pad* pad = FindPad(e.device)) {
          ReleasePad(e.device);
          pad->connected = false;
          joystickNames_[static_cast<size_t>(e.device - 1)].clear();
        }
        break;
      case InputEvent::Kind::JoystickAxis:
        if (Pad* pad = FindPad(e.device); pad && pad->connected && e.axis >= 0 && e.axis < kJoystickAxes)
          pad->axes[static_cast<size_t>(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
        break;
    }
  }
  queued_.clear();
  pointerDelta_ = pointer_ - before;
}

// Clears the sets directly, so dropped keys aren't reported as going up. Events still waiting in
// the queue are discarded as well, while the pointer keeps its last position.
void InputState::Reset() {
  held_.clear();
  down_.clear();
  up_.clear();
  queued_.clear();
  text_.clear();
  touches_.clear();
  primaryFinger_ = -1;
  scroll_ = 0;
  pointerDelta_ = {0, 0};
  for (Pad& pad : pads_) pad.axes.fill(0);
}

}  // namespace engine
