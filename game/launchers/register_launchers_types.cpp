/*
 * Describes the launcher components and two engine structs to the type registry, so that they can
 * be reached by name. The Record specialisations list the parts of plain structs, and
 * RegisterLaunchersTypes adds each component with its base, its members and, for some, callable
 * methods. The compiler checks the member pointers but not the strings, so a misspelt name still
 * builds.
 */
#include "game/launchers/register_launchers_types.h"

#include "engine/serial/record.h"
#include "engine/serial/type_registry.h"
#include "game/launchers/ball_script.h"
#include "game/launchers/band_script.h"
#include "game/launchers/bird_shaker.h"
#include "game/launchers/birdtrail.h"
#include "game/launchers/camera_shake.h"
#include "game/launchers/drag_line.h"
#include "game/launchers/dragline2.h"
#include "game/launchers/followplayer.h"
#include "game/launchers/newball.h"
#include "game/launchers/redbirdtouchcontrol.h"
#include "game/launchers/slingshot.h"
#include "game/launchers/spingy.h"
#include "game/launchers/swing_script.h"
#include "game/launchers/tntshaker.h"

// A specialisation has to be declared before any code that would instantiate the general Record
// template for the same type, so both stand above the registration function.
template <>
struct engine::Record<engine::Ray> {
  static void Describe(engine::RecordBuilder<engine::Ray>& r) {
    r.Field("origin", &engine::Ray::origin).Field("direction", &engine::Ray::direction);
  }
};

// SwingScript::motorRef, registered below, has this type; its two numbers are described here.
template <>
struct engine::Record<engine::JointMotor2D> {
  static void Describe(engine::RecordBuilder<engine::JointMotor2D>& r) {
    r.Field("motorSpeed", &engine::JointMotor2D::motorSpeed)
        .Field("maxMotorTorque", &engine::JointMotor2D::maxMotorTorque);
  }
};

void RegisterLaunchersTypes() {
  using engine::Behaviour;
  // Bound by reference, so every entry goes into the one registry instance and not into a local
  // copy.
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();

  // Working is used here for isMouseDown, bird and birdCollider, which Slingshot sets itself while
  // running. Members such as maxLength and force, which its code only reads, go in through Field.
  r.Add<Slingshot, Behaviour>("Slingshot")
      .Field("lineRenderers", &Slingshot::lineRenderers)
      .Field("stripPositions", &Slingshot::stripPositions)
      .Field("center", &Slingshot::center)
      .Field("idlePosition", &Slingshot::idlePosition)
      .Field("currentPosition", &Slingshot::currentPosition)
      .Field("maxLength", &Slingshot::maxLength)
      .Field("bottomBoundary", &Slingshot::bottomBoundary)
      .Working("isMouseDown", &Slingshot::isMouseDown)
      .Field("birdTemplate", &Slingshot::birdTemplate)
      .Field("birdPositionOffset", &Slingshot::birdPositionOffset)
      .Working("bird", &Slingshot::bird)
      .Working("birdCollider", &Slingshot::birdCollider)
      .Field("force", &Slingshot::force)
      .Method("CreateBird", &Slingshot::CreateBird)
      .Method("ResetStrips", &Slingshot::ResetStrips)
      .Method("Shoot", &Slingshot::Shoot);
  // DragLine and Dragline2 name their line member differently, so their entries are not
  // interchangeable.
  r.Add<DragLine, Behaviour>("DragLine")
      .Working("_lineRenderer", &DragLine::_lineRenderer)
      .Working("_bird", &DragLine::_bird);
  r.Add<Dragline2, Behaviour>("Dragline2")
      .Working("_lineRenderer2", &Dragline2::_lineRenderer2)
      .Working("_bird", &Dragline2::_bird);
  // Registered names repeat the class names exactly, mixed case included; tidying a string would
  // change the name the type is found by.
  r.Add<birdtrail, Behaviour>("birdtrail").Field("_particleSystem", &birdtrail::_particleSystem);
  r.Add<followplayer, Behaviour>("followplayer")
      .Field("tPlayer", &followplayer::tPlayer)
      .Field("tFollowTarget", &followplayer::tFollowTarget)
      .Working("vcam", &followplayer::vcam);

  r.Add<CameraShake, Behaviour>("CameraShake").Field("vCamera", &CameraShake::vCamera);
  r.Add<BirdShaker, Behaviour>("BirdShaker").Field("cameraS", &BirdShaker::cameraS);
  r.Add<Tntshaker, Behaviour>("Tntshaker").Field("cameraS", &Tntshaker::cameraS);

  r.Add<Ball_Script, Behaviour>("Ball_Script")
      .Field("rb", &Ball_Script::rb)
      .Field("Hook", &Ball_Script::Hook)
      .Field("releaseTime", &Ball_Script::releaseTime)
      .Field("maxDragDistance", &Ball_Script::maxDragDistance)
      .Field("NextBall", &Ball_Script::NextBall)
      .Working("isPressed", &Ball_Script::isPressed)
      .Field("catapultLineFront", &Ball_Script::catapultLineFront)
      .Field("catapultLineBack", &Ball_Script::catapultLineBack)
      .Working("leftCatapultToProjectile", &Ball_Script::leftCatapultToProjectile)
      .Working("circleRadius", &Ball_Script::circleRadius)
      .Method("LineRendererSetup", &Ball_Script::LineRendererSetup)
      .Method("LineRendererUpdate", &Ball_Script::LineRendererUpdate);
  // The members rb, releaseTime, maxDragDistance and isPressed are inherited from SpringBall. The
  // entry gives Behaviour as the base and SpringBall has no entry in this function, so they are
  // listed here; a new SpringBall member would need its own line.
  r.Add<spingy, Behaviour>("spingy")
      .Field("rb", &spingy::rb)
      .Field("hook", &spingy::hook)
      .Field("releaseTime", &spingy::releaseTime)
      .Field("maxDragDistance", &spingy::maxDragDistance)
      .Field("nextBall", &spingy::nextBall)
      .Working("isPressed", &spingy::isPressed);
  r.Add<BandScript, Behaviour>("BandScript").Static("BandVisible", &BandScript::BandVisible);
  r.Add<newball, Behaviour>("newball")
      .Field("newballRef", &newball::newballRef)
      .Method("ReLoadBall", &newball::ReLoadBall);
  // All three are Working because Start derives them from the hinge: the motor settings are
  // authored on the joint, not on this component.
  r.Add<SwingScript, Behaviour>("SwingScript")
      .Working("hinge", &SwingScript::hinge)
      .Working("motorRef", &SwingScript::motorRef)
      .Working("speed", &SwingScript::speed);
  r.Add<redbirdtouchcontrol, Behaviour>("redbirdtouchcontrol").Field("moveSpeed", &redbirdtouchcontrol::moveSpeed);
}
