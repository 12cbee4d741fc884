#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

/// A screen that moves on by itself: before its first frame it starts
/// WaitForIntro, which waits a fixed time and loads the next scene; a skippable
/// one also loads it at once on a left click or "Fire1".
class TimerScreen : public engine::Behaviour {
 public:
  /// Authored, but the wait is fixed per screen (waitSeconds()).
  float wait_time;

  void Start() override;
  void Update() override;
  engine::Routine WaitForIntro();

  float waitSeconds() const { return wait_; }
  int nextScene() const { return next_; }

 protected:
  TimerScreen(float waitTimeField, float wait, int next, bool skippable)
      : wait_time(waitTimeField), wait_(wait), next_(next), skippable_(skippable) {}

 private:
  float wait_;
  int next_;
  bool skippable_;
};

/// The studio intro: the demo screen after 17 s or on a press.
class brimdalecontrol : public TimerScreen {
 public:
  brimdalecontrol();
};

/// The demo screen: the main menu after 78 s or on a press.
class brimdaledemo : public TimerScreen {
 public:
  brimdaledemo();
};

/// How to play: the main menu after 22 s or on a press.
class howtoplaycontrol : public TimerScreen {
 public:
  howtoplaycontrol();
};

/// The main menu's timer: back to the demo screen after 65 s, whatever the
/// player does meanwhile.
class menucontrol : public TimerScreen {
 public:
  menucontrol();
  void Start() override;
};
