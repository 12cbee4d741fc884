/*
 * Checks one value type, a list entry inside a component, through its whole serial path. The type
 * is described to the engine by a Record specialization, the component is registered under a name,
 * and a scene text is then loaded against both. The loaded object is copied, and last a text that
 * sets a hidden member is refused.
 */
#include "tests/support/harness.h"

#include "engine/serial/instantiate.h"
#include "engine/serial/record.h"
#include "engine/serial/type_registry.h"

#include <gtest/gtest.h>

namespace vantor::testing {
namespace {

struct Entry {
  std::string name;
  float volume = 0.75f;
  engine::Ref<engine::GameObject> target;
  int plays = 0;  // set by the game
};

class Table : public engine::Behaviour {
 public:
  std::vector<Entry> entries;
};

}  // namespace
}  // namespace vantor::testing

// Stands at global scope because a specialization must be declared in a namespace that encloses
// engine, and before the test, whose registration of the entries field relies on it.
template <>
struct engine::Record<vantor::testing::Entry> {
  static void Describe(RecordBuilder<vantor::testing::Entry>& r) {
    r.Field("name", &vantor::testing::Entry::name)
        .Field("volume", &vantor::testing::Entry::volume)
        .Field("target", &vantor::testing::Entry::target)
        .Hidden("plays", &vantor::testing::Entry::plays);
  }
};

namespace vantor::testing {
namespace {

TEST(RecordTest, EntriesReadByNameKeepDefaultsAndRemapReferencesInCopies) {
  // Registration comes before the load because the scene text refers to the component by the name
  // "Table".
  engine::TypeRegistry::Instance().Add<Table, engine::Behaviour>("Table").Field("entries", &Table::entries);
  Harness h;
  // The first entry leaves out volume and the second leaves out target, and the target of the
  // first points back at its own object.
  ASSERT_TRUE(h.LoadText(R"({"objects": [{"id": "t", "components": [{"type": "Table", "entries": [
      {"name": "a", "target": {"ref": "t"}}, {"name": "b", "volume": 0.5}]}]}]})"));
  auto* table = h.Find("t")->GetComponent<Table>();
  ASSERT_EQ(table->entries.size(), 2u);
  EXPECT_EQ(table->entries[0].volume, 0.75f) << "unset fields keep their defaults";
  EXPECT_EQ(table->entries[1].volume, 0.5f);
  EXPECT_EQ(table->entries[0].target.get(), h.Find("t"));
  table->entries[0].plays = 3;

  engine::GameObject* copy = engine::Instantiate(h.Find("t"));
  auto* copied = copy->GetComponent<Table>();
  EXPECT_EQ(copied->entries[0].target.get(), copy) << "a reference to the copied object is remapped";
  EXPECT_EQ(copied->entries[0].plays, 0) << "hidden members start fresh";

  // Emptied so that the exact comparison below sees just the errors of the load that fails.
  h.log.Clear();
  EXPECT_FALSE(h.LoadText(R"({"objects": [{"id": "t", "components": [{"type": "Table", "entries": [
      {"name": "a", "plays": 2}]}]}]})"));
  EXPECT_EQ(
      h.log.At(engine::LogLevel::Error),
      (std::vector<std::string>{"test.json: object 't', field 'entries': 'plays' is set by the game, not by files"}));
}

}  // namespace
}  // namespace vantor::testing
