/*
 * Enters the side scenes' components in the type registry, each under a string name with its base
 * type and its members. Members given with Field are ones the components only read, such as speeds
 * and references; those given with Working are ones they set themselves while running. The names
 * are separate from the C++ identifiers, so renaming a member in its class leaves its string here
 * unchanged.
 */
#include "game/side/register_side_types.h"

#include "engine/serial/type_registry.h"
#include "game/side/bronze_spear_movement.h"
#include "game/side/clown.h"
#include "game/side/coin.h"
#include "game/side/coin_counter.h"
#include "game/side/fbird_controller.h"
#include "game/side/flappy_run.h"
#include "game/side/parallax_layer.h"
#include "game/side/pipe_generator.h"
#include "game/side/pipe_movement.h"
#include "game/side/props.h"
#include "game/side/touch_key.h"

using engine::Behaviour;

void RegisterSideTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  r.Add<fbirdcontroller, Behaviour>("fbirdcontroller").Working("bird", &fbirdcontroller::bird);
  // The interval and lifetime of the pipes are class constants, so the template is the only Field.
  r.Add<pipeGenerator, Behaviour>("pipeGenerator")
      .Field("pipes", &pipeGenerator::pipes)
      .Working("timer", &pipeGenerator::timer);
  r.Add<pipemovement, Behaviour>("pipemovement");
  // FlappyRun is the one type here that also registers a method: Restart, which Update calls too.
  r.Add<FlappyRun, Behaviour>("FlappyRun")
      .Field("restartPanel", &FlappyRun::restartPanel)
      .Field("distanceLabel", &FlappyRun::distanceLabel)
      .Working("distance", &FlappyRun::distance)
      .Working("crashed", &FlappyRun::crashed)
      .Working("crashedFor", &FlappyRun::crashedFor)
      .Method("Restart", &FlappyRun::Restart);
  r.Add<ParallaxLayer, Behaviour>("ParallaxLayer")
      .Field("speed", &ParallaxLayer::speed)
      .Field("width", &ParallaxLayer::width)
      .Working("startX", &ParallaxLayer::startX);

  r.Add<Clown, Behaviour>("Clown")
      .Field("maxSpeed", &Clown::maxSpeed)
      .Field("Speed", &Clown::Speed)
      .Working("rigidBody", &Clown::rigidBody)
      .Working("animator", &Clown::animator)
      .Working("moveLeft", &Clown::moveLeft)
      .Working("moveRight", &Clown::moveRight)
      .Working("isMoving", &Clown::isMoving);
  // startPosition is Working because Start overwrites it with the object's position, so a value
  // set earlier would be lost.
  r.Add<BronzeSpearMovement, Behaviour>("BronzeSpearMovement")
      .Working("startPosition", &BronzeSpearMovement::startPosition)
      .Field("frequency", &BronzeSpearMovement::frequency)
      .Field("magnitude", &BronzeSpearMovement::magnitude)
      .Field("offset", &BronzeSpearMovement::offset);
  r.Add<Coin, Behaviour>("Coin");
  r.Add<CoinCounter, Behaviour>("CoinCounter")
      .Field("label", &CoinCounter::label)
      .Working("total", &CoinCounter::total)
      .Working("collected", &CoinCounter::collected);
  // The markers have no members, so name and base are all there is to register. startpos and
  // TextGUI from the same header are not Behaviours and are not added.
  r.Add<cogscript, Behaviour>("cogscript");
  r.Add<fanblow, Behaviour>("fanblow");
  r.Add<ground, Behaviour>("ground");
  r.Add<spring, Behaviour>("spring");
  r.Add<button124, Behaviour>("button124");

  // The base named here matches the C++ base class, which for TouchKey is Selectable.
  r.Add<TouchKey, engine::Selectable>("TouchKey").Field("key", &TouchKey::key);
}
