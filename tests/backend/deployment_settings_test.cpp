/*
 * Checks that deployment settings load from the shipped file, that the title id is brought to one
 * form, and that bad values are refused. Unlike a returned error, a refusal here is an exception,
 * whose message starts with the name given to the parser and goes on to the field at fault.
 */
#include "backend/deployment_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace backend {
namespace {

TEST(DeploymentSettingsTest, TheShippedFileLoads) {
  DeploymentSettings settings =
      DeploymentSettings::Load(std::filesystem::path(VANTOR_SOURCE_DIR) / "content/settings/deployment.json");
  // Only the form of the shipped values is checked, not the values themselves, so they can be
  // changed without touching this test.
  EXPECT_EQ(settings.backendTitleId.size(), 5u);
  EXPECT_EQ(settings.adsGameId.size(), 7u);
  EXPECT_EQ(settings.socialPageUrl.rfind("https://", 0), 0u);
}

TEST(DeploymentSettingsTest, NormalisesTheTitleId) {
  DeploymentSettings settings = DeploymentSettings::Parse(
      R"({"backendTitleId": "7a3f1", "adsGameId": "4581237", "socialPageUrl": "https://example.com/studio"})", "t");
  EXPECT_EQ(settings.backendTitleId, "7A3F1");
}

TEST(DeploymentSettingsTest, BadValuesAreRefusedNamingFileAndField) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"backendTitleId": "7A3F", "adsGameId": "4581237", "socialPageUrl": "https://a.b"})", "'backendTitleId'"},
      {R"({"backendTitleId": "7A3FZ", "adsGameId": "4581237", "socialPageUrl": "https://a.b"})", "'backendTitleId'"},
      {R"({"adsGameId": "4581237", "socialPageUrl": "https://a.b"})", "'backendTitleId' is missing"},
      {R"({"backendTitleId": "7A3F1", "adsGameId": "458123", "socialPageUrl": "https://a.b"})", "'adsGameId'"},
      {R"({"backendTitleId": "7A3F1", "adsGameId": "458123x", "socialPageUrl": "https://a.b"})", "'adsGameId'"},
      {R"({"backendTitleId": "7A3F1", "adsGameId": 4581237, "socialPageUrl": "https://a.b"})", "'adsGameId'"},
      {R"({"backendTitleId": "7A3F1", "adsGameId": "4581237", "socialPageUrl": "http://a.b"})", "'socialPageUrl'"},
      {R"({"backendTitleId": "7A3F1", "adsGameId": "4581237", "socialPageUrl": "https:///x"})", "'socialPageUrl'"},
      {R"({"backendTitleId": "7A3F1", "adsGameId": "4581237",)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      DeploymentSettings::Parse(c.json, "deployment.json");
      // Reached only when the parser accepts the text; without it, a bad value that slips through
      // would pass unnoticed.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const DeploymentSettingsError& error) {
      std::string message = error.what();
      EXPECT_EQ(message.rfind("deployment.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    }
  }
  EXPECT_THROW(DeploymentSettings::Load("/nonexistent/deployment.json"), DeploymentSettingsError);
}

}  // namespace
}  // namespace backend
