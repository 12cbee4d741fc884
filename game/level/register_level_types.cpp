/*
 * Describes the level components to the type registry, tying string names to C++ types, members
 * and methods. One call to RegisterLevelTypes goes through the types in turn, each Add opening a
 * chain that lists what the registry may reach by name. Static entries point at class-wide
 * variables, while Field and Working entries point at members of an object. The birds share a
 * helper that adds their common members to each of their chains.
 */
#include "game/level/register_level_types.h"

#include "engine/serial/type_registry.h"
#include "game/level/apple_hits.h"
#include "game/level/bird.h"
#include "game/level/bird_health.h"
#include "game/level/bird_movement_input.h"
#include "game/level/bird_new.h"
#include "game/level/bird_yellow.h"
#include "game/level/draw_trajectory.h"
#include "game/level/hud.h"
#include "game/level/level_controller.h"
#include "game/level/level_feedback.h"
#include "game/level/monster.h"
#include "game/level/points_popup.h"
#include "game/level/score_script.h"
#include "game/level/services.h"
#include "game/level/waiting_bird.h"

#include "engine/render/particle_system.h"
#include "engine/render/sprite_field.h"

using engine::Behaviour;
using engine::FieldKind;

// The names are plain strings, so the compiler does not check them against the members: renaming a
// member here leaves its registered name as it was, and changing a string changes what the
// registry knows it by.
void RegisterLevelTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  // PlayRewardedAd has no entry here; it takes a callback, and the three methods listed take no
  // arguments.
  r.Add<AdPresenter, Behaviour>("AdPresenter")
      .Method("ShowBanner", &AdPresenter::ShowBanner)
      .Method("HideBanner", &AdPresenter::HideBanner)
      .Method("PlayAd", &AdPresenter::PlayAd);
  r.Add<ScoreSubmitter, Behaviour>("ScoreSubmitter");

  // scoreValue is the run score that monsters add to, registered as Static because it belongs to
  // the class and not to one label. The points label is Working because Start looks it up on the
  // object itself.
  r.Add<ScoreScript, Behaviour>("ScoreScript")
      .Static("scoreValue", &ScoreScript::scoreValue)
      .Static("highscoreValue", &ScoreScript::highscoreValue)
      .Field("PlayfabManager", &ScoreScript::PlayfabManager)
      .Working("points", &ScoreScript::points)
      .Field("highscore", &ScoreScript::highscore)
      .Method("UpdatePoints", &ScoreScript::UpdatePoints);
  r.Add<ScoreText, Behaviour>("ScoreText")
      .Working("scoreText", &ScoreText::scoreText)
      .Static("scoreNumber", &ScoreText::scoreNumber);
  // This highscoreValue is a different variable from the one in ScoreScript, despite the equal
  // name; the type name keeps the two entries apart.
  r.Add<HighScoreSC, Behaviour>("HighScoreSC")
      .Working("points", &HighScoreSC::points)
      .Static("highscoreValue", &HighScoreSC::highscoreValue)
      .Method("UpdatePoints", &HighScoreSC::UpdatePoints);
  r.Add<currentlevel, Behaviour>("currentlevel")
      .Working("level", &currentlevel::level)
      .Working("levelat", &currentlevel::levelat);
  // Both methods reset the run score before they load a scene, so calling either by name ends the
  // run.
  r.Add<gameoversc, Behaviour>("gameoversc")
      .Field("PlayfabManager", &gameoversc::PlayfabManager)
      .Method("RestartGame", &gameoversc::RestartGame)
      .Method("Menu", &gameoversc::Menu);
  r.Add<LevelCleared, Behaviour>("LevelCleared").Field("Panel", &LevelCleared::Panel);

  // The authored references and settings are Field entries, while the score, stars, shots and
  // misses of the running level are Working. The private members, such as the controller reference
  // and the release time, are left out, so the registry does not know them.
  r.Add<LevelFeedback, Behaviour>("LevelFeedback")
      .Field("banner", &LevelFeedback::banner)
      .Field("scoreLabel", &LevelFeedback::scoreLabel)
      .Field("stars", &LevelFeedback::stars)
      .Field("hintButton", &LevelFeedback::hintButton)
      .Field("ghost", &LevelFeedback::ghost)
      .Field("ghostLine", &LevelFeedback::ghostLine)
      .Field("bannerFrom", &LevelFeedback::bannerFrom)
      .Field("bannerTo", &LevelFeedback::bannerTo)
      .Field("missesForHint", &LevelFeedback::missesForHint)
      .Working("levelScore", &LevelFeedback::levelScore)
      .Working("starsEarned", &LevelFeedback::starsEarned)
      .Working("shotsTaken", &LevelFeedback::shotsTaken)
      .Working("misses", &LevelFeedback::misses)
      .Method("ShowHint", &LevelFeedback::ShowHint)
      .Method("OnHintClicked", &LevelFeedback::OnHintClicked);
  // twoStarScore and threeStarScore are Field entries, so each level's controller can hold its own
  // pair.
  r.Add<LevelController, Behaviour>("LevelController")
      .Field("ads", &LevelController::ads)
      .Field("textComponent", &LevelController::textComponent)
      .Field("PlayfabManager", &LevelController::PlayfabManager)
      .Working("timerValue", &LevelController::timerValue)
      .Working("timerEnd", &LevelController::timerEnd)
      .Working("timerTick", &LevelController::timerTick)
      .Working("nextSceneLoad", &LevelController::nextSceneLoad)
      .Working("highestLevel", &LevelController::highestLevel)
      .Field("_nextLevelName", &LevelController::_nextLevelName)
      .Field("_highestLevelName", &LevelController::_highestLevelName)
      .Working("_monsters", &LevelController::_monsters)
      .Working("_monstersanim", &LevelController::_monstersanim)
      .Field("levelClearedTMP", &LevelController::levelClearedTMP)
      .Field("twoStarScore", &LevelController::twoStarScore)
      .Field("threeStarScore", &LevelController::threeStarScore)
      .Method("GoToNextLevel", &LevelController::GoToNextLevel)
      .Method("BonusPlay", &LevelController::BonusPlay)
      .Method("OnRewardedAdSuccess", &LevelController::OnRewardedAdSuccess);

  // The members common to both monster kinds are listed once, on their base. _hasDied and
  // timerValue are Working because Die and CountupScore change them during play.
  r.Add<MonsterBase, Behaviour>("MonsterBase")
      .Working("timerValue", &MonsterBase::timerValue)
      .Working("timerEnd", &MonsterBase::timerEnd)
      .Working("timerTick", &MonsterBase::timerTick)
      .Field("_deadSprite", &MonsterBase::_deadSprite)
      .Field("_particleSystem", &MonsterBase::_particleSystem)
      .Field("FloatingPoints", &MonsterBase::FloatingPoints)
      .Working("_hasDied", &MonsterBase::_hasDied);
  // The two kinds name MonsterBase as their parent and list nothing more, as they declare no data
  // members of their own; they differ only in their overrides. A member added to one kind would
  // need its own entry here.
  r.Add<Monster, MonsterBase>("Monster");
  r.Add<MonsterWithAnimation, MonsterBase>("MonsterWithAnimation");
  r.Add<AppleHits, Behaviour>("AppleHits")
      .Field("_deadSprite", &AppleHits::_deadSprite)
      .Field("_particleSystem", &AppleHits::_particleSystem)
      .Working("_hasDied", &AppleHits::_hasDied);
  // This type and the next are registered by name alone, with no members or methods.
  r.Add<AppleHealth, Behaviour>("AppleHealth");
  r.Add<apple, Behaviour>("apple");
  // age is Working because Update advances it from 0. The gathered texts and sprites are not
  // registered, since Start collects them from the children.
  r.Add<PointsPopup, Behaviour>("PointsPopup")
      .Field("riseSpeed", &PointsPopup::riseSpeed)
      .Field("lifetime", &PointsPopup::lifetime)
      .Working("age", &PointsPopup::age);
  r.Add<WaitingBird, Behaviour>("WaitingBird").Field("bird", &WaitingBird::bird);

  // The fields every pulled bird shares, under the same names in each bird's files.
  const auto pulledBirdFields = [](auto& type) -> auto& {
    // PulledBird has no registration of its own and the birds name Behaviour as their parent, so
    // these entries are repeated on each bird's type. The helper returns the chain, so a caller
    // can go on adding to it. The drag flag is registered as "IsDragging" although the member is
    // isDragging_, and it is protected: the friend declaration in PulledBird is what lets this
    // function take its address.
    return type.Field("extraBirdRef", &PulledBird::extraBirdRef)
        .Working("_startPosition", &PulledBird::_startPosition)
        .Working("_rigidbody2D", &PulledBird::_rigidbody2D)
        .Working("_spriteRenderer", &PulledBird::_spriteRenderer)
        .Working("IsDragging", &PulledBird::isDragging_);
  };

  // TakeDamage and RestoreHealth are also called directly from C++, by PulledBird::TakeContact and
  // by a monster that touches a carrier.
  r.Add<BirdHealth, Behaviour>("BirdHealth")
      .Working("health", &BirdHealth::health)
      .Working("lerpTimer", &BirdHealth::lerpTimer)
      .Field("maxHealth", &BirdHealth::maxHealth)
      .Field("chipSpeed", &BirdHealth::chipSpeed)
      .Field("frontHealthBar", &BirdHealth::frontHealthBar)
      .Field("backHealthBar", &BirdHealth::backHealthBar)
      .Method("TakeDamage", &BirdHealth::TakeDamage)
      .Method("RestoreHealth", &BirdHealth::RestoreHealth)
      .Method("UpdateHealthUI", &BirdHealth::UpdateHealthUI);

  // The helper wraps the chain up to currentPowerPullBar, adds the shared members, and the last
  // two entries follow on its result. springRange is the value FullPullOf returns for this bird,
  // so changing it also moves the release point computed for a stored shot.
  pulledBirdFields(r.Add<BirdNew, Behaviour>("BirdNew")
                       .Field("pivot", &BirdNew::pivot)
                       .Field("springRange", &BirdNew::springRange)
                       .Field("maxVel", &BirdNew::maxVel)
                       .Working("mousePressDownPos", &BirdNew::mousePressDownPos)
                       .Working("forcep", &BirdNew::forcep)
                       .Working("rawInputMovement", &BirdNew::rawInputMovement)
                       .Field("_particleSystem", &BirdNew::_particleSystem)
                       .Field("nextBird", &BirdNew::nextBird)
                       .Field("PowerPullBar", &BirdNew::PowerPullBar)
                       .Field("maxPowerPullBar", &BirdNew::maxPowerPullBar)
                       .Working("currentPowerPullBar", &BirdNew::currentPowerPullBar))
      .Field("canDrag", &BirdNew::canDrag)
      .Working("dis", &BirdNew::dis);
  // FullPullOf takes this bird's full pull from the constant kMaxCountedPull, not from the
  // _maxDragDistance registered here.
  pulledBirdFields(r.Add<Bird, Behaviour>("Bird")
                       .Field("redBird", &Bird::redBird)
                       .Field("yellowBird", &Bird::yellowBird)
                       .Field("_MaxLaunchForce", &Bird::_MaxLaunchForce)
                       .Field("_maxDragDistance", &Bird::_maxDragDistance)
                       .Field("Distance2", &Bird::Distance2)
                       .Field("_particleSystem", &Bird::_particleSystem)
                       .Field("nextBird", &Bird::nextBird));
  // For this bird _maxDragDistance is the full pull that FullPullOf returns.
  pulledBirdFields(r.Add<BirdYellow, Behaviour>("BirdYellow")
                       .Field("yellowBird", &BirdYellow::yellowBird)
                       .Field("redBird", &BirdYellow::redBird)
                       .Field("_launchForce", &BirdYellow::_launchForce)
                       .Field("_maxDragDistance", &BirdYellow::_maxDragDistance));
  r.Add<BirdMovementInput, Behaviour>("BirdMovementInput").Field("bird", &BirdMovementInput::bird);
  // Instance is Static, so it is one variable for the class, while the line settings belong to
  // each object.
  r.Add<DrawTrajectory, Behaviour>("DrawTrajectory")
      .Static("Instance", &DrawTrajectory::Instance)
      .Field("_lineRenderer", &DrawTrajectory::_lineRenderer)
      .Field("_lineSegmentCount", &DrawTrajectory::_lineSegmentCount)
      .Working("_linePoints", &DrawTrajectory::_linePoints);
}
