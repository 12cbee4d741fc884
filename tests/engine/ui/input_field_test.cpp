/*
 * Drives a text input field with simulated clicks and keys and checks the text it keeps, the
 * events it raises and what it asks of the platform's text entry. Each test gets its field from
 * Field(), which wires the two events to the shared lists changes and ends, while a recording
 * device counts keyboard requests. The field takes typing while it has the focus, so the tests
 * click its centre at (400, 140) before they type.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/render/glyph_mesh.h"
#include "engine/serial/inspect.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input_device.h"

namespace vantor::testing {
namespace {

/// Records what the fields ask of the platform's text entry.
class RecordingTextInput final : public engine::TextInputDevice {
 public:
  void Start(const engine::Rect& area) override {
    ++starts;
    lastArea = area;
  }
  void Stop() override { ++stops; }
  int starts = 0, stops = 0;
  engine::Rect lastArea;
};

class InputFieldTest : public UiFixture {
 protected:
  InputFieldTest() { engine::TextInputDevice::Install(&device); }
  // This body runs before the member device is destroyed, and the base fixture goes after both, so
  // the installed pointer is cleared while it is still valid.
  ~InputFieldTest() override { engine::TextInputDevice::Install(nullptr); }

  /// A field at (100, 100) to (700, 180) with its label as a child.
  engine::InputField& Field(engine::ContentType type) {
    engine::GameObject& canvas = MakeCanvas();
    engine::GameObject& box = Element("Field", canvas, {100, 100}, {600, 80});
    engine::GameObject& label = Element("Label", box, {10, 10}, {580, 60});
    label.GetComponent<engine::UiImage>()->SetEnabled(false);
    auto& text = label.AddComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleLeft;
    auto& field = box.AddComponent<engine::InputField>();
    field.contentType = type;
    field.textComponent = &text;
    // Both listeners capture this and append to the fixture's lists, so the lists keep growing if
    // a test builds more than one field.
    field.onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
    field.onEndEdit.AddListener([this](const std::string& v) { ends.push_back(v); });
    return field;
  }

  /// A key down in one frame and up in the next.
  void Tap(const std::string& key) {
    // A frame follows each half of the tap so that the press and the release are handled in
    // separate frames. Keys already held, such as shift, stay down throughout.
    h.KeyDown(key);
    h.Frames(1);
    h.KeyUp(key);
    h.Frames(1);
  }

  RecordingTextInput device;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypedTextRunsTheBindingsAndEnterEndsEditing) {
  engine::InputField& field = Field(engine::ContentType::Standard);
  Type("ignored");  // not focused yet
  EXPECT_TRUE(field.text.empty());
  Click({400, 140});
  ASSERT_TRUE(field.isFocused());
  EXPECT_EQ(device.starts, 1) << "focus asks for the on-screen keyboard";
  EXPECT_FLOAT_EQ(device.lastArea.min.x, 100);
  Type("abc");
  // One event per character, each with the whole text so far rather than the character just typed.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc"}));
  Tap("backspace");
  EXPECT_EQ(field.text, "ab");
  EXPECT_EQ(changes.back(), "ab");
  EXPECT_TRUE(ends.empty());
  Tap("return");
  EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(device.stops, 1);
  Type("z");
  EXPECT_EQ(field.text, "ab") << "no typing after editing ended";
}

TEST_F(InputFieldTest, APressElsewhereEndsEditing) {
  engine::InputField& field = Field(engine::ContentType::Standard);
  Click({400, 140});
  Type("hi");
  Click({1500, 900});
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"hi"}));
}

TEST_F(InputFieldTest, PasswordTextIsMaskedOnScreen) {
  engine::InputField& field = Field(engine::ContentType::Password);
  Click({400, 140});
  // The escape ends at the t, which is no hex digit. The string has seven bytes, so a mask made
  // per byte would show seven stars instead of six.
  Type("s3cr\xC3\xA9t");  // six characters, one of them two bytes
  EXPECT_EQ(field.text, "s3cr\xC3\xA9t");
  EXPECT_EQ(changes.back(), "s3cr\xC3\xA9t") << "the bindings get the real text";
  engine::Text& label = *field.textComponent;
  EXPECT_EQ(label.text, "******");
  const engine::GlyphMesh& mesh = label.drawnMesh();
  ASSERT_EQ(mesh.characters.size(), 6u);
  for (const engine::GlyphCharacter& c : mesh.characters) EXPECT_EQ(c.character, U'*');
  // Nor does the run report show it.
  const std::string shown =
      engine::InspectObject(field.gameObject()).dump() + engine::InspectObject(label.gameObject()).dump();
  // The search uses just the ASCII start of the password, so it does not depend on how dump()
  // writes the two-byte character.
  EXPECT_EQ(shown.find("s3cr"), std::string::npos) << shown;
}

TEST_F(InputFieldTest, ContentTypesFilterTypedText) {
  struct Case {
    engine::ContentType type;
    const char* typed;
    const char* kept;
  };
  for (const Case c : {Case{engine::ContentType::Standard, "a b@c", "a b@c"},
                       Case{engine::ContentType::Email, "jo e@x@y..z", "joe@xy.z"},
                       Case{engine::ContentType::Email, "a+b_c@d-e.fi", "a+b_c@d-e.fi"},
                       Case{engine::ContentType::Password, "a b", "a b"}}) {
    h.runtime().ResetActiveScene("Test");
    engine::InputField& field = Field(c.type);
    Click({400, 140});
    Type(c.typed);
    EXPECT_EQ(field.text, c.kept) << c.typed;
  }
}

TEST_F(InputFieldTest, CaretAndSelectionEdit) {
  engine::InputField& field = Field(engine::ContentType::Standard);
  field.characterLimit = 6;
  Click({400, 140});
  Type("hello world");
  // Six characters fit, and the space after "hello" is the sixth.
  EXPECT_EQ(field.text, "hello ") << "the character limit";
  Tap("home");
  // Shift is held across both taps, so the anchor stays at 0 while the caret moves to 2, selecting
  // "he".
  h.KeyDown("left shift");
  Tap("right");
  Tap("right");
  h.KeyUp("left shift");
  h.Frames(1);
  EXPECT_EQ(field.selectionAnchor(), 0u);
  EXPECT_EQ(field.caretPosition(), 2u);
  Type("J");
  EXPECT_EQ(field.text, "Jllo ") << "typing replaces the selection";
  Tap("end");
  Tap("delete");
  EXPECT_EQ(field.text, "Jllo ") << "nothing after the caret";
  // A click on the left part of the text puts the caret there.
  Click({111, 140});
  // The label starts at x 110, 100 for the box plus 10 inside it, so x 111 falls in the left half
  // of the first letter and the caret goes before it.
  EXPECT_EQ(field.caretPosition(), 0u);
}

}  // namespace
}  // namespace vantor::testing
