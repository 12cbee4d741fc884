#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

/// What a UI pointer event reports: where the pointer is (screen pixels,
/// origin bottom-left), where it went down, and the element it hit.
struct PointerEventData {
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  int button = 0;
  GameObject* hit = nullptr;
};

// UI pointer handlers. A component takes an event by deriving from its handler;
// the event system calls it while the component is enabled on an active object.

/// The pointer came over the element or one of its children.
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

/// The pointer left the element and its children.
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& data) = 0;
};

/// The pointer went down over the element (the nearest such handler up the hierarchy).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

/// The pointer that went down on the element was released, wherever it is now.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// The pointer went down and up over the same element.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine
