/*
 * Tests the leaderboard panel together with its manager against the embedded backend. A typical
 * test prepares the title, players or data directly on the service, places the panel, and lets
 * Settle run the frames in which the manager logs in and its answers arrive. It then reads the
 * windows, row labels, log lines or stored scores. Preparation has to come before those frames,
 * because the manager logs in without being asked and acts on what it finds then.
 */
#include "game/online/playfab_manager.h"
#include "backend/service/aggregation.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/game/online/online_fixture.h"

#include <vector>

namespace vantor::testing {
namespace {

// Rows and DeviceScore look at the same feature from two ends: the first reads the labels in the
// scene, the second asks the service itself, so a score can be checked without trusting what the
// panel shows.
class PlayfabManagerTest : public OnlineTest {
 protected:
  /// Places the leaderboard panel; its manager logs in at its first frame.
  PlayfabManager& PlaceBoard() {
    // No frame is run here, so a test can still look at the untouched panel or change it before
    // the login goes out.
    EXPECT_TRUE(Place("LeaderboardPanel", "board"));
    PlayfabManager* manager = h->Find("board")->GetComponent<PlayfabManager>();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }
  engine::GameObject& Obj(const std::string& name) {
    engine::GameObject* go = h->Find(name);
    EXPECT_NE(go, nullptr) << name;
    return *go;
  }
  /// The place, name and score labels of every row, in row order.
  std::vector<std::vector<std::string>> Rows() {
    // Labels are collected in the order in which the row's children are found, so the expected
    // tables rely on the order place, name, score. Adding another text to the row template would
    // lengthen every inner list and break the comparisons.
    std::vector<std::vector<std::string>> rows;
    for (engine::Transform* row : Obj("Rows").transform().children()) {
      std::vector<std::string> labels;
      for (engine::Text* text : row->gameObject().GetComponentsInChildren<engine::Text>(true))
        labels.push_back(text->text);
      rows.push_back(labels);
    }
    return rows;
  }
  /// The device player's own value of "VantorLB"; none while it has none.
  std::optional<std::int32_t> DeviceScore() {
    // The false keeps this login from creating an account, so asking for the score does not change
    // what is being tested. A device without an account gives no value, just like an account
    // without a score.
    auto login = service().LoginWithCustomId({title(), online().deviceId(), false, {}});
    if (!login.ok()) return std::nullopt;
    auto board = service().GetLeaderboard(login.value().sessionTicket, {"VantorLB", 0, 100, {}});
    // The board holds other players too, so the device's entry is picked by player id, not by
    // position.
    for (const auto& entry : board.value().leaderboard)
      if (entry.playerId == login.value().playerId) return entry.statValue;
    return std::nullopt;
  }
};

// The score display submits 2500 when it starts, before the login has been answered:
// that score is dropped for good; once logged in, every submission goes out.
TEST_F(PlayfabManagerTest, ScoresBeforeTheLoginAnswerAreDroppedAndAllLaterOnesSent) {
  EnsureTitle();
  // Under a sum, each submission leaves its mark: 300 and 1200 give 1500, while a leaked early
  // score would make it 4000 and a lost one 300 or 1200.
  ASSERT_TRUE(service().SetStatisticAggregation(title(), "VantorLB", backend::Aggregation::Sum).ok());
  ASSERT_TRUE(h->LoadText(R"({"name": "Online", "objects": [
    {"id": "board", "template": "LeaderboardPanel"},
    {"id": "score", "name": "Score", "components": [
      {"type": "ScoreScript", "PlayfabManager": {"ref": "board", "component": "PlayfabManager"}}]}]})"));
  PlayfabManager& manager = *h->Find("board")->GetComponent<PlayfabManager>();
  h->Frames(1);  // Start: login sent, and the 2500 of the score display
  EXPECT_FALSE(manager._hasLoggedIn);
  EXPECT_EQ(CountLog("T Bool is NOT True - aboring score submission"), 1);
  EXPECT_TRUE(h->log.Contains("Writing Score to Leaderboard if T = True"));

  Settle();
  ASSERT_TRUE(manager._hasLoggedIn);
  EXPECT_TRUE(h->log.Contains("Successfull login / acount create"));
  EXPECT_TRUE(h->log.Contains("Bool T Set to True"));
  EXPECT_EQ(DeviceScore(), std::nullopt) << "the early score must never be sent";

  // Both scores go out before any frame runs, so the second is sent while the first is still
  // unanswered.
  manager.SendLeaderBoard(300);
  manager.SendLeaderBoard(1200);
  Settle();
  EXPECT_EQ(CountLog("T = True"), 2);
  EXPECT_EQ(CountLog("Succesful Leaderboard send"), 2);
  EXPECT_EQ(DeviceScore(), 1500) << "both submissions add up under the sum aggregation";
  EXPECT_TRUE(manager._hasLoggedIn);
}

// The first two fields of the setup are independent: an account without a display name and no
// account at all are separate cases, though both lead to the name window.
struct PanelCase {
  const char* label;
  std::optional<std::string> displayName;  // set on the device's account before the login
  bool registered;                         // the device has an account at all
  bool nameWindowShown;
};

class PanelChoice : public PlayfabManagerTest, public ::testing::WithParamInterface<PanelCase> {};
// GoogleTest finds this overload through the type's namespace and prints the label in place of the
// raw bytes of the parameter.
void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.label; }

// Only an absent display name asks for a name; an empty one counts as set.
TEST_P(PanelChoice, ShowsTheNameWindowOnlyWithoutADisplayName) {
  const PanelCase& c = GetParam();
  EnsureTitle();
  // A player made under the device's own id is the account that the manager's login will find.
  // Without this step the login creates a new one, which has no name.
  if (c.registered) AddPlayer(online().deviceId(), c.displayName, std::nullopt);
  PlaceBoard();
  // Both windows stay hidden until the login is answered, since only the answer tells which one to
  // show.
  EXPECT_FALSE(Obj("NameWindow").activeSelf());
  EXPECT_FALSE(Obj("LeaderboardWindow").activeSelf());
  Settle();
  // Exactly one window is open afterwards, so both checks derive from the same flag.
  EXPECT_EQ(Obj("NameWindow").activeSelf(), c.nameWindowShown);
  EXPECT_EQ(Obj("LeaderboardWindow").activeSelf(), !c.nameWindowShown);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PanelChoice,
                         ::testing::Values(PanelCase{"NewAccount", std::nullopt, false, true},
                                           PanelCase{"NoDisplayName", std::nullopt, true, true},
                                           PanelCase{"DisplayName", "Ann", true, false},
                                           PanelCase{"EmptyDisplayName", "", true, false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(PlayfabManagerTest, BuildsTheBestEightRowsInTheServicesOrder) {
  EnsureTitle();
  std::vector<std::string> ids;
  // In falling order these are 1234567, 2500, 1000, 999, 500, 123, 88, 40, 10 and 7, so the scores
  // 10 and 7 of P0 and P5 miss the eight rows. The player at index 3 has no display name and
  // scores 40, which puts an empty name in the last row.
  const std::int32_t scores[] = {10, 1234567, 500, 40, 999, 7, 2500, 123, 88, 1000};
  for (int i = 0; i < 10; ++i)
    ids.push_back(AddPlayer("device-" + std::to_string(i),
                            i == 3 ? std::nullopt : std::optional("P" + std::to_string(i)), scores[i]));
  PlaceBoard();
  Settle();

  const std::vector<std::vector<std::string>> expected = {
      {"1", "P1", "1,234,567"}, {"2", "P6", "2,500"}, {"3", "P9", "1,000"}, {"4", "P4", "999"},
      {"5", "P2", "500"},       {"6", "P7", "123"},   {"7", "P8", "88"},    {"8", "", "40"}};
  EXPECT_EQ(Rows(), expected);
  // The log counts places from 0, while the labels count from 1: place 7 here is the row labelled
  // 8.
  EXPECT_TRUE(h->log.Contains("PLACE: 0 | ID: " + ids[1] + " | VALUE 1234567"));
  EXPECT_TRUE(h->log.Contains("PLACE: 7 | ID: " + ids[3] + " | VALUE 40"));
  for (engine::Transform* row : Obj("Rows").transform().children())
    EXPECT_EQ(row->gameObject().name, "LeaderboardRow(Clone)");
}

TEST_F(PlayfabManagerTest, ALaterAnswerReplacesTheRows) {
  EnsureTitle();
  AddPlayer("first", "First", 100);
  AddPlayer("second", "Second", 50);
  PlayfabManager& manager = PlaceBoard();
  Settle();
  ASSERT_EQ(Rows().size(), 2u);

  // 75 falls between the two scores already shown, so the new row must appear in the middle;
  // merely adding it at the end would give a different table.
  AddPlayer("third", "Third", 75);
  manager.GetLeaderbard();
  Settle();
  const std::vector<std::vector<std::string>> expected = {
      {"1", "First", "100"}, {"2", "Third", "75"}, {"3", "Second", "50"}};
  EXPECT_EQ(Rows(), expected);

  // The handler is called directly with an empty result, because the service still has three
  // entries and would not send one.
  manager.OnLeaderboardGet({});
  h->Frames(1);
  EXPECT_TRUE(Rows().empty()) << "an empty answer removes the old rows";
}

// The device's player logs in but has no score, so the board is empty even though an account
// exists.
TEST_F(PlayfabManagerTest, AnEmptyBoardSaysSoUntilItHasEntries) {
  EnsureTitle();
  PlayfabManager& manager = PlaceBoard();
  EXPECT_FALSE(Obj("EmptyNote").activeSelf()) << "nothing is said before the answer";
  Settle();
  EXPECT_TRUE(Obj("EmptyNote").activeSelf());
  EXPECT_TRUE(Rows().empty());

  AddPlayer("first", "First", 100);
  // The panel does not follow the service by itself; the new score shows only after the board is
  // asked for again.
  manager.GetLeaderbard();
  Settle();
  EXPECT_FALSE(Obj("EmptyNote").activeSelf());
  EXPECT_EQ(Rows().size(), 1u);
}

// The cases separate a message that is empty from one that is missing: the empty one is still
// shown, the missing one leaves the label alone and is logged.
struct MessageCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> data;
  std::string shown;  // the label's text afterwards
  bool noMessageLogged;
};

class TitleMessage : public PlayfabManagerTest, public ::testing::WithParamInterface<MessageCase> {};
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.label; }

TEST_P(TitleMessage, ShowsTheMessageOrLogsItsAbsence) {
  const MessageCase& c = GetParam();
  EnsureTitle();
  for (const auto& [key, value] : c.data) ASSERT_TRUE(service().SetTitleData(title(), key, value).ok());
  PlaceBoard();
  engine::Text* label = Obj("MessageOfTheDay").GetComponent<engine::Text>();
  // This marker replaces the template's text before the answer arrives. If it is still there
  // afterwards, the manager did not write the label; an empty label means that it wrote an empty
  // message.
  label->text = "authored";
  Settle();
  EXPECT_EQ(label->text, c.shown);
  EXPECT_EQ(h->log.Contains("No Message"), c.noMessageLogged);
}

INSTANTIATE_TEST_SUITE_P(Data, TitleMessage,
                         ::testing::Values(MessageCase{"Message",
                                                       {{"Message", "Double points today!"}, {"Other", "x"}},
                                                       "Double points today!",
                                                       false},
                                           MessageCase{"EmptyMessage", {{"Message", ""}}, "", false},
                                           MessageCase{"OtherKeysOnly", {{"Motd", "hello"}}, "authored", true},
                                           MessageCase{"NoData", {}, "authored", true}),
                         [](const auto& p) { return std::string(p.param.label); });

// The name window hides at once; the leaderboard shows when the service has taken the name.
TEST_F(PlayfabManagerTest, SubmittingANameHidesTheNameWindowAndShowsTheBoardOnSuccess) {
  // The title has no account for this device yet, so the login makes a nameless one and the name
  // window opens.
  PlayfabManager& manager = PlaceBoard();
  Settle();
  ASSERT_TRUE(Obj("NameWindow").activeSelf());
  Obj("NameInput").GetComponent<engine::InputField>()->SetText("Zed");
  Obj("SubmitButton").GetComponent<engine::Button>()->Press();
  // No frame has run since the press, so the hiding cannot depend on the service's answer.
  EXPECT_FALSE(Obj("NameWindow").activeSelf());
  EXPECT_FALSE(Obj("LeaderboardWindow").activeSelf());
  Settle();
  EXPECT_TRUE(h->log.Contains("Updated Display Name!"));
  EXPECT_TRUE(Obj("LeaderboardWindow").activeSelf());

  // A score is needed before the new name can appear on the board. It is sent ahead of the board
  // request, and the expected row holds only if the service handles them in that order.
  manager.SendLeaderBoard(42);
  manager.GetLeaderbard();
  Settle();
  const std::vector<std::vector<std::string>> expected = {{"1", "Zed", "42"}};
  EXPECT_EQ(Rows(), expected);
}

TEST_F(PlayfabManagerTest, AFailedNameUpdateLeavesBothWindowsHidden) {
  PlaceBoard();
  Settle();
  // A failed name update logs the same line as a failed login, so the log is emptied to make the
  // count below belong to the update alone.
  h->log.Clear();
  Obj("NameInput").GetComponent<engine::InputField>()->text = std::string(40, 'n');  // longer than names may be
  Obj("SubmitButton").GetComponent<engine::Button>()->Press();
  Settle();
  ASSERT_EQ(CountLog("Error while logging in or creating account"), 1);
  EXPECT_FALSE(h->log.Contains("Updated Display Name!"));
  EXPECT_FALSE(Obj("NameWindow").activeSelf());
  EXPECT_FALSE(Obj("LeaderboardWindow").activeSelf());
}

// A refused login logs the two error lines, shows nothing, and every later score is dropped.
TEST_F(PlayfabManagerTest, AFailedLoginKeepsEveryScoreBack) {
  // The title must be replaced before the panel's first frame, as that is when the login is sent.
  client().SetTitleId("not-a-title");
  PlayfabManager& manager = PlaceBoard();
  Settle();
  EXPECT_FALSE(manager._hasLoggedIn);
  EXPECT_EQ(CountLog("Error while logging in or creating account"), 1);
  const auto& lines = h->log.lines;
  // The detail is expected in the line right after the general one, so the loop stops one short of
  // the end to have a next line to read.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].text == "Error while logging in or creating account") {
      EXPECT_NE(lines[i + 1].text.find("InvalidParams"), std::string::npos) << lines[i + 1].text;
    }
  }
  EXPECT_FALSE(Obj("NameWindow").activeSelf());
  EXPECT_FALSE(Obj("LeaderboardWindow").activeSelf());

  manager.SendLeaderBoard(10);
  manager.SendLeaderBoard(20);
  Settle();
  // One line for each score shows that both calls were turned away, not just the first.
  EXPECT_EQ(CountLog("T Bool is NOT True - aboring score submission"), 2);
  EXPECT_FALSE(h->log.Contains("Succesful Leaderboard send"));
}

// An answer that arrives after a scene load has destroyed the manager is dropped.
TEST_F(PlayfabManagerTest, AnswersForADestroyedManagerAreDropped) {
  PlaceBoard();
  h->Frames(1);  // login in flight
  ASSERT_TRUE(client().HasPending());
  // Loading another scene destroys the manager while its request is open. Settle then delivers the
  // answer, and a callback that still ran would leave the success line in the log.
  ASSERT_TRUE(h->LoadText(R"({"name": "Other", "objects": []})"));
  Settle();
  EXPECT_FALSE(h->log.Contains("Successfull login / acount create"));
  EXPECT_EQ(h->log.At(engine::LogLevel::Error).size(), 0u);
}

// Each scene's manager logs in afresh; the second login finds the account of the first.
TEST_F(PlayfabManagerTest, EveryScenesManagerLogsInToTheSameDeviceAccount) {
  PlaceBoard();
  Settle();
  const std::string player = client().PlayerId();
  ASSERT_FALSE(player.empty());
  // Placing the board again loads a fresh scene with a new manager. The log is not cleared in
  // between, so the count of 2 covers one login from each.
  PlaceBoard();
  Settle();
  EXPECT_EQ(CountLog("Successfull login / acount create"), 2);
  EXPECT_EQ(client().PlayerId(), player);
}

}  // namespace
}  // namespace vantor::testing
