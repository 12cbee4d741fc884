#pragma once

#include <array>
#include <string_view>

/// Where every scene of the game sits in the build list (content/scenes/build.json):
/// the one place scene loads take their build indices from.
struct ScenePlan {
  static constexpr int kStartup = 0;
  static constexpr int kMenu = 1;
  static constexpr int kLevelSelect = 2;
  /// Level N is the scene "Level" + N at build index N + 2.
  static constexpr int kLevelCount = 72;
  static constexpr int kFirstLevel = 3;
  static constexpr int kLastLevel = kFirstLevel + kLevelCount - 1;
  static constexpr int kCredits = 75;
  static constexpr int kGameOver = 76;
  static constexpr int kHowToPlay = 77;
  static constexpr int kDemo = 78;
  // The side scenes, reached from the menu's extras.
  static constexpr int kFlappy = 79;
  static constexpr int kClown = 80;
  static constexpr int kLaunchers = 81;
  static constexpr int kSlingshot = 82;
  static constexpr int kWater = 83;
  static constexpr int kCrates = 84;
  static constexpr int kPrediction = 85;
  // Development screens.
  static constexpr int kControllerTest = 86;
  static constexpr int kDevTools = 87;

  /// The main menu's scene name, for the loads that go by name.
  static constexpr std::string_view kMenuName = "Menu";

  /// Build index of level `level` (1 to kLevelCount).
  static constexpr int Level(int level) { return level + kFirstLevel - 1; }
  /// The level number a build index stands for (Level(n) gives back n); only
  /// build indices from kFirstLevel to kLastLevel are levels.
  static constexpr int LevelOf(int buildIndex) { return buildIndex - kFirstLevel + 1; }
  /// True for the build indices of the levels.
  static constexpr bool IsLevel(int buildIndex) { return buildIndex >= kFirstLevel && buildIndex <= kLastLevel; }

  struct Entry {
    int buildIndex;
    std::string_view name;
  };
  /// Every scene outside the levels, with its name in the build list.
  static constexpr std::array<Entry, 16> kNamed = {{{kStartup, "Startup"},
                                                    {kMenu, "Menu"},
                                                    {kLevelSelect, "LevelSelect"},
                                                    {kCredits, "Credits"},
                                                    {kGameOver, "GameOver"},
                                                    {kHowToPlay, "HowToPlay"},
                                                    {kDemo, "Demo"},
                                                    {kFlappy, "Flappy"},
                                                    {kClown, "Clown"},
                                                    {kLaunchers, "Launchers"},
                                                    {kSlingshot, "Slingshot"},
                                                    {kWater, "Water"},
                                                    {kCrates, "Crates"},
                                                    {kPrediction, "Prediction"},
                                                    {kControllerTest, "ControllerTest"},
                                                    {kDevTools, "DevTools"}}};
  /// The number of scenes in the build list.
  static constexpr int kSceneCount = kDevTools + 1;
};
