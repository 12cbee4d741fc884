/*
 * Checks that the protocol's messages keep their meaning as JSON and that malformed documents are
 * refused. The first tests turn a struct into JSON and back, in places through text as on a real
 * connection, and compare the fields. The others feed handwritten documents to FromJson and search
 * the ProtocolError for the field at fault, or decode backend errors and read their report. The
 * tests share no state and can run in any order.
 */
#include "backend/protocol_json.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

using nlohmann::json;

// Three cases must stay distinct: no profile at all, a profile without a name, and a profile whose
// name is empty. A missing name leaves its key out.
TEST(ProtocolJsonTest, AbsentAndEmptyDisplayNamesStayApartOnTheWire) {
  LoginResult result;
  result.sessionTicket = "ticket";
  result.playerId = "P1";
  result.infoResultPayload.playerProfile = PlayerProfile{"P1", std::nullopt};
  json absent = ToJson(result);
  EXPECT_FALSE(absent["infoResultPayload"]["playerProfile"].contains("displayName"));
  EXPECT_FALSE(FromJson<LoginResult>(absent).infoResultPayload.playerProfile->displayName);

  result.infoResultPayload.playerProfile->displayName = "";
  // Going through dump and parse tests the text itself, not just the JSON object in memory.
  LoginResult empty = FromJson<LoginResult>(json::parse(ToJson(result).dump()));
  ASSERT_TRUE(empty.infoResultPayload.playerProfile->displayName);
  EXPECT_EQ(*empty.infoResultPayload.playerProfile->displayName, "");

  result.infoResultPayload.playerProfile.reset();
  EXPECT_FALSE(FromJson<LoginResult>(ToJson(result)).infoResultPayload.playerProfile);

  // Each row holds position, display name, value and player id, in that order.
  GetLeaderboardResult board{{{0, std::nullopt, 10, "A"}, {1, "", 5, "B"}}};
  GetLeaderboardResult decoded = FromJson<GetLeaderboardResult>(json::parse(ToJson(board).dump()));
  ASSERT_EQ(decoded.leaderboard.size(), 2u);
  EXPECT_FALSE(decoded.leaderboard[0].displayName);
  // An optional equals "" only when it holds a value, so a name lost on the way would fail here.
  EXPECT_EQ(decoded.leaderboard[1].displayName, "");
  EXPECT_EQ(decoded.leaderboard[1].statValue, 5);
  EXPECT_EQ(decoded.leaderboard[1].playerId, "B");
}

TEST(ProtocolJsonTest, RequestsSurviveTheRoundTrip) {
  LoginWithCustomIdRequest login{"7A3F1", "device", true, {true}};
  LoginWithCustomIdRequest loginBack = FromJson<LoginWithCustomIdRequest>(ToJson(login));
  EXPECT_EQ(loginBack.customId, "device");
  EXPECT_TRUE(loginBack.createAccount);
  EXPECT_TRUE(loginBack.infoRequest.getPlayerProfile);

  RegisterRequest registration{"7A3F1", "a@example.com", "secret1", std::nullopt};
  EXPECT_FALSE(ToJson(registration).contains("username"));
  EXPECT_FALSE(FromJson<RegisterRequest>(ToJson(registration)).username);

  // The two ends of the 32-bit range. The smallest is written as a subtraction because 2147483648
  // on its own does not fit an int.
  UpdateStatisticsRequest update{{{"VantorLB", -2147483647 - 1}, {"Coins", 2147483647}}, std::nullopt, std::nullopt};
  UpdateStatisticsRequest updateBack = FromJson<UpdateStatisticsRequest>(ToJson(update));
  ASSERT_EQ(updateBack.statistics.size(), 2u);
  EXPECT_EQ(updateBack.statistics[0].value, -2147483647 - 1);
  EXPECT_EQ(updateBack.statistics[1].value, 2147483647);

  GetTitleDataRequest everything;
  EXPECT_FALSE(FromJson<GetTitleDataRequest>(ToJson(everything)).keys) << "no keys means all keys";
  // Only the presence of the list is checked: it must come back as set, though it holds nothing.
  GetTitleDataRequest none{std::vector<std::string>{}, std::nullopt};
  EXPECT_TRUE(FromJson<GetTitleDataRequest>(ToJson(none)).keys) << "an empty list is not the same as none";
}

TEST(ProtocolJsonTest, MalformedDocumentsNameTheField) {
  struct Case {
    const char* document;
    // A part of the expected message, not the whole of it.
    const char* mentions;
  };
  const Case cases[] = {
      {R"([1, 2])", "JSON object"},
      {R"({"customId": "d", "createAccount": true})", "'titleId' is missing"},
      {R"({"titleId": 5, "customId": "d"})", "'titleId' must be a text"},
      {R"({"titleId": "7A3F1", "customId": "d", "createAccount": "yes"})", "'createAccount'"},
      {R"({"titleId": "7A3F1", "customId": "d", "infoRequest": {"getPlayerProfile": 1}})",
       "'infoRequest.getPlayerProfile'"},
  };
  for (const Case& c : cases) {
    try {
      FromJson<LoginWithCustomIdRequest>(json::parse(c.document));
      // Reached only if FromJson accepted the document. The loop then goes on, so one run reports
      // every bad case.
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const ProtocolError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }

  // 2147483648 and -2147483649 lie just one step outside the range that the round trip above
  // accepts. In the last case the first entry is valid, so the message has to name index 1.
  const Case statistics[] = {
      {R"({"statistics": {}})", "'statistics' must be a list"},
      {R"({"statistics": [{"statisticName": "A", "value": 1.5}]})", "'statistics[0].value' must be a whole number"},
      {R"({"statistics": [{"statisticName": "A", "value": 2147483648}]})", "'statistics[0].value' is out of range"},
      {R"({"statistics": [{"statisticName": "A", "value": -2147483649}]})", "out of range"},
      {R"({"statistics": [{"statisticName": "A", "value": 1}, {"value": 1}]})", "'statistics[1].statisticName'"},
  };
  for (const Case& c : statistics) {
    try {
      FromJson<UpdateStatisticsRequest>(json::parse(c.document));
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const ProtocolError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }
}

TEST(ProtocolJsonTest, ErrorsKeepTheirCodeAndReadAsOneLine) {
  BackendError error = BackendError::Make(ErrorCode::EmailAddressNotAvailable, "taken");
  // The HTTP status is passed beside the body. The 409 in the report is the one that Make chose
  // for this code.
  BackendError decoded = ErrorFromJson(ToJson(error), error.httpStatus);
  EXPECT_EQ(decoded.code, ErrorCode::EmailAddressNotAvailable);
  EXPECT_EQ(decoded.Report(), "EmailAddressNotAvailable (HTTP 409): taken");

  // A code name this client does not know decodes to Unknown instead of failing.
  BackendError future = ErrorFromJson(json{{"error", "SomethingNew"}, {"errorMessage", "later"}}, 400);
  EXPECT_EQ(future.code, ErrorCode::Unknown);
  EXPECT_NE(future.Report().find("SomethingNew"), std::string::npos) << "an unknown code is kept for the report";
}

}  // namespace
}  // namespace backend
