/*
 * Feeds JSON scenes and templates to the content loader and checks what comes out: the created
 * objects, their reflected fields, or the one error line of a refused file. The fixture registers
 * the component types first, then writes a Pair template into a temporary folder that the harness
 * reads. Scenes come in through LoadText or LoadScene and their objects are looked up by id,
 * copied with Instantiate or printed with InspectObject. Types and the Moments record are shared
 * by the process, so SetUp prepares both again before a test.
 */
#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/physics2d/box_collider2d.h"
#include "engine/serial/binding.h"
#include "engine/serial/inspect.h"
#include "engine/serial/instantiate.h"
#include "engine/serial/parsed_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vantor::testing {
namespace {

/// A button-like component with an event, to test bindings from files.
class Clicker : public engine::Behaviour {
 public:
  engine::Event onClick;
  // Must have run before a file that names Clicker is loaded, since the loader finds types by the
  // name given here. The registry is one per process and SetUp calls this before each test, so the
  // registration is repeated.
  static void Register() {
    engine::TypeRegistry::Instance().Add<Clicker, engine::Behaviour>("Clicker").Field("onClick", &Clicker::onClick);
  }
};

/// Fields declared in base classes and reflected by the derived type alone: a
/// shared base that is not registered itself, and a mixin that is not a component.
class SharedPart : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> partner;
  float reach = 1;
  int uses = 0;  // working state
};
struct Tally {
  int limit = 3;
};
class Composite : public SharedPart, public Tally {
 public:
  std::string own = "own";
  // Both spellings of a base member, through SharedPart or through Composite, yield a pointer into
  // SharedPart, so the registry has to reach from the component to the right base. Tally is the
  // second base, so limit lies at an offset that a plain Tally would not have. Working marks uses
  // as shown by inspection but not carried into a copy.
  static void Register() {
    engine::TypeRegistry::Instance()
        .Add<Composite, engine::Behaviour>("Composite")
        .Field("own", &Composite::own)
        .Field("partner", &SharedPart::partner)
        .Field("reach", &Composite::reach)
        .Working("uses", &SharedPart::uses)
        .Field("limit", &Tally::limit);
  }
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::Register();
    Clicker::Register();
    Composite::Register();
    Moments().clear();
    // An ofstream does not create folders and fails without a word, so these have to exist before
    // the first Write.
    std::filesystem::create_directories(content_ / "templates");
    std::filesystem::create_directories(content_ / "scenes");
    // The root refers to kid before that object appears in the file, so the loader has to cope
    // with a name it has not met yet.
    Write("templates/Pair.json", R"({"name": "Pair", "objects": [
      {"id": "root", "name": "Pair", "tag": "Monster", "components": [
        {"type": "Probe", "label": "root", "other": {"ref": "kid"}}],
       "children": [{"id": "kid", "components": [{"type": "Probe", "label": "kid"}]}]}]})");
  }
  void TearDown() override { std::filesystem::remove_all(content_); }
  // The temporary stream closes at the end of the statement, so a load right after it reads the
  // whole text; an existing file is replaced.
  void Write(const std::string& path, const std::string& text) { std::ofstream(content_ / path) << text; }

  // Declared before h, because members are built in that order and h takes this path. The test's
  // name in the folder keeps tests that run side by side out of one another's files. The harness
  // is built before SetUp makes the folder, and TearDown removes it while the harness still
  // exists.
  std::filesystem::path content_ =
      std::filesystem::temp_directory_path() /
      ("vantor-content-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  Harness h{Harness::Options{content_.string(), {}, 1}};
};

TEST_F(ContentTest, ABadFileIsRefusedWithOneErrorNamingFileObjectAndField) {
  // objects holds just the array; the loop wraps it in a named file. In child fault the line names
  // c, the nested object, and not its parent.
  struct Case {
    const char* what;
    const char* objects;
    const char* expected;  // the error line
  };
  const std::vector<Case> cases = {
      {"wrong value type", R"([{"id": "a", "components": [{"type": "Probe", "label": 5}]}])",
       "bad.json: object 'a', field 'label': expected a string, got an integer"},
      {"unknown field", R"([{"id": "a", "components": [{"type": "Probe", "lable": "x"}]}])",
       "bad.json: object 'a', field 'lable': unknown field of Probe"},
      {"unknown type", R"([{"id": "a"}, {"id": "b", "components": [{"type": "Nope"}]}])",
       "bad.json: object 'b', field 'type': unknown component type 'Nope'"},
      {"unknown reference", R"([{"id": "a", "components": [{"type": "Probe", "other": {"ref": "ghost"}}]}])",
       "bad.json: object 'a', field 'other': unknown reference 'ghost'"},
      {"unknown template", R"([{"id": "a", "template": "Nope"}])",
       "bad.json: object 'a', field 'template': unknown template 'Nope' (templates/Nope.json does not exist)"},
      {"duplicate id", R"([{"id": "a"}, {"id": "a"}])", "bad.json: object 'a': the id is used twice"},
      {"unknown key", R"([{"id": "a", "posiiton": [0, 0]}])", "bad.json: object 'a', field 'posiiton': unknown key"},
      {"bad binding", R"([{"id": "a", "components": [{"type": "Clicker",
          "onClick": [{"target": "a", "component": "Probe", "method": "Bump"}]}]}])",
       "bad.json: object 'a', field 'onClick': object 'a' has no Probe"},
      {"child fault", R"([{"id": "a", "children": [{"id": "c", "scale": "big"}]}])",
       "bad.json: object 'c', field 'scale': expected [x, y, z], got a string"},
      {"second body", R"([{"id": "a", "components": [{"type": "Rigidbody2D"}, {"type": "Rigidbody2D"}]}])",
       "bad.json: object 'a', field 'type': an object holds one Rigidbody2D; this is a second one"},
  };
  for (const Case& c : cases) {
    h.log.Clear();
    const size_t before = h.scene().objects().size();
    EXPECT_FALSE(h.LoadText(std::string(R"({"name": "Bad", "objects": )") + c.objects + "}", "bad.json")) << c.what;
    ASSERT_EQ(h.log.At(engine::LogLevel::Error).size(), 1u) << c.what;
    EXPECT_EQ(h.log.At(engine::LogLevel::Error)[0], c.expected) << c.what;
    // In unknown type, object a has no fault and comes before the faulty b, so an equal count
    // shows that it was not left behind.
    EXPECT_EQ(h.scene().objects().size(), before) << c.what << ": nothing of the file is created";
  }
  EXPECT_TRUE(Moments().empty()) << "no component of a refused file ran";
  h.log.Clear();
  EXPECT_FALSE(h.LoadText("{ not json", "broken.json"));
  EXPECT_EQ(h.log.At(engine::LogLevel::Error), (std::vector<std::string>{"broken.json: does not parse as JSON"}));
}

// Scenes saved from fuzzing: numbers beyond their field's type and paths the file
// system refuses are each one error line, never an abort or a silently wrapped value.
TEST_F(ContentTest, SavedFuzzScenesAreRefusedWithOneErrorLine) {
  const std::string saved = std::string(VANTOR_SOURCE_DIR) + "/tests/fuzz/regressions/scene/";
  // 4294967297 is 2 to the 32nd plus 1, so cutting it to 32 bits would give a plausible 1. The
  // sprite name of 300 letters is longer than the 255 bytes common file systems allow in one name.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"int_field_1e110.json",
       "bad.json: object 'a', field 'sortingOrder': expected an integer from -2147483648 to 2147483647, got 1e+110"},
      {"int_field_2pow32plus1.json",
       "bad.json: object 'a', field 'sortingOrder': expected an integer from -2147483648 to 2147483647, got "
       "4294967297"},
      {"long_sprite_path.json", "bad.json: object 'a', field 'sprite': sprite 'sprites/" + std::string(300, 'A') +
                                    ".png' not found (is it built from its SVG?)"},
  };
  for (const auto& [file, expected] : cases) {
    std::ifstream in(saved + file);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty; stopping here tells that apart from a refused
    // scene.
    ASSERT_FALSE(text.empty()) << file;
    h.log.Clear();
    EXPECT_FALSE(h.LoadText(text, "bad.json")) << file;
    EXPECT_EQ(h.log.At(engine::LogLevel::Error), std::vector<std::string>{expected}) << file;
  }
  h.log.Clear();
  // The lowest value an int holds is itself accepted, so the range in the messages includes its
  // lower end.
  ASSERT_TRUE(
      h.LoadText(R"({"objects": [{"id": "a", "components": [{"type": "SpriteRenderer", "sortingOrder": -2147483648},
                                                                     {"type": "Probe", "label": "x"}]}]})",
                 "edge.json"));
  EXPECT_TRUE(h.log.At(engine::LogLevel::Error).empty());
}

// The process keeps what it parsed; a file written anew, even at once and to the
// same length (within one tick of its modification time), is read from its new text.
TEST_F(ContentTest, AParsedFileServesUntilItsBytesChange) {
  engine::ParsedFiles files;
  const auto path = content_ / "scenes" / "Doc.json";
  // Steps build on one another: the outcome of one depends on the file and the kept document that
  // the step before it left behind, so their order matters.
  struct Step {
    const char* what;
    const char* text;  // nullptr: the file is removed
    engine::ParsedFiles::Result::State state;
    bool parsedAgain;
    int value;  // of "v" when parsed
  };
  // Same length, new value changes one digit, which the file's size cannot reveal. A broken text
  // counts as a parse but yields no document; a removed file counts as none.
  const std::vector<Step> steps = {
      {"first read", R"({"v": 1})", engine::ParsedFiles::Result::State::Parsed, true, 1},
      {"written again unchanged", R"({"v": 1})", engine::ParsedFiles::Result::State::Parsed, false, 1},
      {"same length, new value", R"({"v": 2})", engine::ParsedFiles::Result::State::Parsed, true, 2},
      {"broken", R"({"v": 2)", engine::ParsedFiles::Result::State::Malformed, true, 0},
      {"mended", R"({"v": 4})", engine::ParsedFiles::Result::State::Parsed, true, 4},
      {"removed", nullptr, engine::ParsedFiles::Result::State::Missing, false, 0},
      {"back with a new value", R"({"v": 3})", engine::ParsedFiles::Result::State::Parsed, true, 3},
  };
  std::shared_ptr<const nlohmann::json> last;
  for (const Step& step : steps) {
    if (step.text) Write("scenes/Doc.json", step.text);
    else std::filesystem::remove(path);
    // parses() goes on counting over the steps, so the rise across this one read tells whether the
    // text was parsed or served from what is kept.
    const size_t before = files.parses();
    const engine::ParsedFiles::Result read = files.Read(path);
    EXPECT_EQ(read.state, step.state) << step.what;
    EXPECT_EQ(files.parses() > before, step.parsedAgain) << step.what;
    if (step.state != engine::ParsedFiles::Result::State::Parsed) {
      EXPECT_EQ(read.doc, nullptr) << step.what;
      continue;
    }
    ASSERT_NE(read.doc, nullptr) << step.what;
    EXPECT_EQ(read.doc->at("v").get<int>(), step.value) << step.what;
    if (!step.parsedAgain) {
      // Compares the addresses, not the contents. Holding last keeps the old document alive, so a
      // new one cannot turn up at the same address and pass by chance.
      EXPECT_EQ(read.doc, last) << step.what << ": the kept document itself";
    }
    last = read.doc;
  }
}

TEST_F(ContentTest, ASceneOrTemplateWrittenAgainLoadsFromItsNewText) {
  // Labels of three letters and template names of four keep the file at one length through these
  // rewrites, so its size gives no hint of a change.
  const auto room = [&](const char* label, const char* tmpl) {
    Write("scenes/Room.json", std::string(R"({"name": "Room", "objects": [{"id": "a", "components": [)") +
                                  R"({"type": "Probe", "label": ")" + label + R"("}]}, {"id": "t", "template": ")" +
                                  tmpl + R"("}]})");
  };
  // Looks the object up anew at each call, since a load may have replaced it, and returns (none)
  // rather than failing on a missing object or Probe.
  const auto label = [&](const char* id) {
    engine::GameObject* go = h.Find(id);
    return go && go->GetComponent<Probe>() ? go->GetComponent<Probe>()->label : std::string("(none)");
  };
  room("one", "Pair");
  ASSERT_TRUE(h.LoadScene("Room"));
  EXPECT_EQ(label("a"), "one");
  EXPECT_EQ(label("t"), "root");
  room("two", "Pair");  // at once, same length
  ASSERT_TRUE(h.LoadScene("Room"));
  EXPECT_EQ(label("a"), "two");
  ASSERT_TRUE(h.LoadScene("Room"));
  EXPECT_EQ(label("a"), "two") << "loaded again from the kept document";

  h.log.Clear();
  Write("scenes/Room.json", R"({"name": "Room", "objects": [)");
  EXPECT_FALSE(h.LoadScene("Room"));
  EXPECT_EQ(h.log.At(engine::LogLevel::Error), (std::vector<std::string>{"scenes/Room.json: does not parse as JSON"}));
  room("six", "Pare");
  h.log.Clear();
  EXPECT_FALSE(h.LoadScene("Room")) << "the missing template refuses the file";
  EXPECT_EQ(h.log.At(engine::LogLevel::Error),
            (std::vector<std::string>{"scenes/Room.json: object 't', field 'template': unknown template 'Pare' "
                                      "(templates/Pare.json does not exist)"}));

  // A loader keeps the templates it built; a later loader of the process (a new run)
  // builds a changed template file from its new text.
  Write("templates/Pair.json", R"({"name": "Pair", "objects": [
      {"id": "root", "name": "Pair", "tag": "Monster", "components": [
        {"type": "Probe", "label": "toor", "other": {"ref": "kid"}}],
       "children": [{"id": "kid", "components": [{"type": "Probe", "label": "kid"}]}]}]})");
  // The room file is changed too, yet its template still gives root: the scene is read from its
  // new text while the built template comes from the loader's store.
  room("ten", "Pair");
  ASSERT_TRUE(h.LoadScene("Room"));
  EXPECT_EQ(label("t"), "root") << "this loader's template store";
  // A fresh loader on the same folder has built no templates yet, so it must make Pair from the
  // file; toor, of the same length as root, shows that it saw the new bytes.
  engine::ContentLoader later(content_);
  engine::GameObject* pair = later.Template("Pair");
  ASSERT_NE(pair, nullptr);
  ASSERT_NE(pair->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(pair->GetComponent<Probe>()->label, "toor");
}

TEST_F(ContentTest, TemplateEntriesOverrideFieldsAndKeepInternalReferences) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [
      {"id": "p1", "template": "Pair", "position": [3, 4, 0], "components": [{"type": "Probe", "label": "first"}]},
      {"id": "p2", "template": "Pair", "name": "Other"}]})"));
  engine::GameObject* p1 = h.Find("p1");
  engine::GameObject* p2 = h.Find("p2");
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->name, "Pair");
  EXPECT_EQ(p2->name, "Other");
  EXPECT_EQ(p1->tag, "Monster");
  EXPECT_EQ(p1->transform().position(), engine::Vector3(3, 4, 0));
  EXPECT_EQ(p1->GetComponent<Probe>()->label, "first");
  EXPECT_EQ(p2->GetComponent<Probe>()->label, "root");
  // Each copy's reference points at its own child.
  EXPECT_EQ(p1->GetComponent<Probe>()->other.get(), &p1->transform().GetChild(0)->gameObject());
  EXPECT_EQ(p2->GetComponent<Probe>()->other.get(), &p2->transform().GetChild(0)->gameObject());
}

TEST_F(ContentTest, TwoComponentsOfOneTypeAreBothKeptPairingWithTheTemplateInOrder) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [
      {"id": "plain", "components": [{"type": "BoxCollider2D", "size": [1, 2]},
                                     {"type": "BoxCollider2D", "size": [3, 4], "isTrigger": true}]},
      {"id": "p", "template": "Pair", "components": [{"type": "Probe", "label": "override"},
                                                     {"type": "Probe", "label": "added"}]}]})"));
  const auto boxes = h.Find("plain")->GetComponents<engine::BoxCollider2D>();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->size(), engine::Vector2(1, 2));
  EXPECT_FALSE(boxes[0]->isTrigger());
  EXPECT_EQ(boxes[1]->size(), engine::Vector2(3, 4));
  EXPECT_TRUE(boxes[1]->isTrigger());
  const auto probes = h.Find("p")->GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u) << "the first entry overrides the template's probe, the second adds one";
  EXPECT_EQ(probes[0]->label, "override");
  // The override entry says nothing of other; that it is set shows the template's probe was
  // changed rather than replaced.
  EXPECT_EQ(probes[0]->other.get(), &h.Find("p")->transform().GetChild(0)->gameObject());
  EXPECT_EQ(probes[1]->label, "added");
}

TEST_F(ContentTest, InstantiateCopiesAuthoredFieldsRemapsReferencesAndWakesInsideTheCall) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [
      {"id": "outside", "components": [{"type": "Probe", "label": "outside"}]},
      {"id": "a", "components": [{"type": "Probe", "label": "a", "other": {"ref": "b"}}],
       "children": [{"id": "b", "components": [{"type": "Probe", "label": "b", "other": {"ref": "outside"}}]}]}]})"));
  engine::GameObject* a = h.Find("a");
  // A value set while running, not in the file, so a copy that carried it over would differ from
  // the fresh 0.
  a->GetComponent<Probe>()->counter = 7;
  Moments().clear();
  engine::GameObject* copy = engine::Instantiate(a, engine::Vector3(1, 2, 0), engine::Quaternion(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // Checked before a frame is stepped, so waking is over when Instantiate returns. The parent gets
  // both Awake and OnEnable before its child gets either.
  EXPECT_EQ(Moments(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  EXPECT_EQ(copy->name, "a(Clone)");
  EXPECT_NE(copy->id, "a");
  auto* copyProbe = copy->GetComponent<Probe>();
  engine::GameObject& copyChild = copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copyProbe->other.get(), &copyChild) << "inside the copy: remapped";
  EXPECT_EQ(copyChild.GetComponent<Probe>()->other.get(), h.Find("outside")) << "outside the copy: kept";
  EXPECT_EQ(copyProbe->counter, 0) << "working state starts fresh";
  EXPECT_EQ(copy->transform().position(), engine::Vector3(1, 2, 0));

  // A template reference instantiates the stored template.
  engine::GameObject* stored = h.app().content().Template("Pair");
  ASSERT_NE(stored, nullptr);
  // The stored template stays inactive; the copy made from it below is active without being
  // switched on by the test.
  EXPECT_FALSE(stored->activeInHierarchy()) << "templates never run";
  engine::GameObject* pair = engine::Instantiate(stored);
  EXPECT_TRUE(pair->activeInHierarchy());
  EXPECT_EQ(pair->GetComponent<Probe>()->other.get(), &pair->transform().GetChild(0)->gameObject());
}

TEST_F(ContentTest, FieldsInheritedFromBaseClassesAreReadCopiedAndShownLikeOwnOnes) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [
      {"id": "a", "components": [{"type": "Composite", "own": "mine", "partner": {"ref": "b"}, "reach": 2.5,
                                  "limit": 7}],
       "children": [{"id": "b"}]}]})"));
  auto* read = h.Find("a")->GetComponent<Composite>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->own, "mine");
  EXPECT_EQ(read->partner.get(), h.Find("b"));
  EXPECT_EQ(read->reach, 2.5f);
  EXPECT_EQ(read->limit, 7) << "a member of the second base, at an offset of its own";
  // Set away from its default of 0, so the 0 found in the copy below means a reset.
  read->uses = 4;

  engine::GameObject* copy = engine::Instantiate(h.Find("a"));
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<Composite>();
  EXPECT_EQ(copied->own, "mine");
  EXPECT_EQ(copied->partner.get(), &copy->transform().GetChild(0)->gameObject()) << "remapped into the copy";
  EXPECT_EQ(copied->reach, 2.5f);
  EXPECT_EQ(copied->limit, 7);
  EXPECT_EQ(copied->uses, 0) << "working state starts fresh";

  const auto shown = engine::InspectObject(*h.Find("a"))["components"][0]["fields"];
  EXPECT_EQ(shown["limit"], 7);
  EXPECT_EQ(shown["uses"], 4);
  EXPECT_EQ(shown["reach"], 2.5);

  h.log.Clear();
  EXPECT_FALSE(h.LoadText(R"({"objects": [{"id": "c", "components": [{"type": "Composite", "limit": "many"}]}]})"));
  EXPECT_EQ(
      h.log.At(engine::LogLevel::Error),
      (std::vector<std::string>{
          "test.json: object 'c', field 'limit': expected an integer from -2147483648 to 2147483647, got a string"}));
}

TEST_F(ContentTest, BindingsCallTheNamedOperationWithItsArgument) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [
      {"id": "target", "components": [{"type": "Probe"}]},
      {"id": "button", "components": [{"type": "Clicker", "onClick": [
          {"target": "target", "component": "Probe", "method": "Bump"},
          {"target": "target", "method": "Add", "arg": 10}]}]}]})"));
  h.Find("button")->GetComponent<Clicker>()->onClick.Invoke();
  // Bump adds 1 and Add its argument of 10, so 11 means that both bindings ran. The second binding
  // names no component and is still matched to Probe.
  EXPECT_EQ(h.Find("target")->GetComponent<Probe>()->counter, 11);
  h.log.Clear();
  // The faulty argument is caught while loading, before the event is invoked. onClick is given
  // here as one object in place of a list.
  EXPECT_FALSE(h.LoadText(R"({"objects": [{"id": "t", "components": [{"type": "Probe"},
      {"type": "Clicker", "onClick": {"target": "t", "method": "Add", "arg": "ten"}}]}]})"));
  EXPECT_EQ(h.log.At(engine::LogLevel::Error),
            (std::vector<std::string>{"test.json: object 't', field 'onClick': the argument does not fit Probe.Add"}));
}

TEST_F(ContentTest, InspectionShowsEveryReflectedFieldWithItsCurrentValue) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [{"id": "x", "tag": "Player", "position": [1, 2, 3],
      "components": [{"type": "Probe", "label": "seen", "enabled": false}]}]})"));
  h.Find("x")->GetComponent<Probe>()->counter = 4;
  const auto j = engine::InspectObject(*h.Find("x"));
  EXPECT_EQ(j["id"], "x");
  EXPECT_EQ(j["tag"], "Player");
  EXPECT_EQ(j["position"], nlohmann::json::array({1.0, 2.0, 3.0}));
  ASSERT_EQ(j["components"].size(), 1u);
  EXPECT_EQ(j["components"][0]["type"], "Probe");
  EXPECT_EQ(j["components"][0]["enabled"], false);
  // Compared as a whole object, so a missing or extra field fails, whatever their order. The unset
  // reference appears as null, and enabled sits beside the fields rather than among them.
  EXPECT_EQ(j["components"][0]["fields"], (nlohmann::json{{"label", "seen"}, {"other", nullptr}, {"counter", 4}}));
}

}  // namespace
}  // namespace vantor::testing
