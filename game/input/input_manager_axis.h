#pragma once

#include "engine/serial/record.h"

#include <string>

/// A template of one named input axis, written by InputAxisGenerator as one
/// settings block per joystick.
class InputManagerAxis {
 public:
  enum class TypeOfAxis { keyOrMouseButton = 0, mouseMovement = 1, joystick = 2 };

  /// Base name; the joystick number is appended.
  std::string axisName = "newAxis";
  std::string negativeButtonName;
  std::string positiveButtonName;
  std::string altNegativeButtonName;
  std::string altPositiveButtonName;
  float gravity = 0;
  float dead = 0.2f;
  float sensitivity = 1.0f;
  bool snap = true;
  bool invert = false;
  TypeOfAxis typeOfAxis = TypeOfAxis::joystick;
  /// 1-based axis of the joystick; the file holds it minus one.
  int joystickAxisIndex = 1;
  /// Kept for authoring; the generators give every joystick its own block.
  int joystickNumber = 1;
  /// Joysticks 1 to this number each get a block.
  int maximumNumberOfControllers = 1;
};

template <>
struct engine::EnumNames<InputManagerAxis::TypeOfAxis> {
  static constexpr std::pair<InputManagerAxis::TypeOfAxis, const char*> names[] = {
      {InputManagerAxis::TypeOfAxis::keyOrMouseButton, "keyOrMouseButton"},
      {InputManagerAxis::TypeOfAxis::mouseMovement, "mouseMovement"},
      {InputManagerAxis::TypeOfAxis::joystick, "joystick"}};
};

template <>
struct engine::Record<InputManagerAxis> {
  static void Describe(RecordBuilder<InputManagerAxis>& r) {
    r.Field("axisName", &InputManagerAxis::axisName)
        .Field("negativeButtonName", &InputManagerAxis::negativeButtonName)
        .Field("positiveButtonName", &InputManagerAxis::positiveButtonName)
        .Field("altNegativeButtonName", &InputManagerAxis::altNegativeButtonName)
        .Field("altPositiveButtonName", &InputManagerAxis::altPositiveButtonName)
        .Field("gravity", &InputManagerAxis::gravity)
        .Field("dead", &InputManagerAxis::dead)
        .Field("sensitivity", &InputManagerAxis::sensitivity)
        .Field("snap", &InputManagerAxis::snap)
        .Field("invert", &InputManagerAxis::invert)
        .Field("typeOfAxis", &InputManagerAxis::typeOfAxis)
        .Field("joystickAxisIndex", &InputManagerAxis::joystickAxisIndex)
        .Field("joystickNumber", &InputManagerAxis::joystickNumber)
        .Field("maximumNumberOfControllers", &InputManagerAxis::maximumNumberOfControllers);
  }
};
