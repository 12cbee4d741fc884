#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;
class UiPaint;

/// A UI element that draws in its RectTransform's rectangle and, with
/// `raycastTarget`, takes pointer events there (and keeps them from colliders below).
class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  /// The element's rectangle; nullptr when the object has none (then it is not drawn).
  RectTransform* rectTransform() const;
  /// `color` times the tint a Selectable gives its target graphic.
  Color drawColor() const;
  /// Sets the tint a Selectable's colour states give (white for none).
  void SetTint(const Color& tint) { tint_ = tint; }

  /// Draws the element; called by the canvas in hierarchy order.
  virtual void Paint(UiPaint& paint) = 0;
  /// The size this element would like on one axis (0 x, 1 y) in canvas units,
  /// for layout groups and fitters; -1 when it has no wish.
  virtual float PreferredSize(int axis) const;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
