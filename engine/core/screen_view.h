#pragma once

#include "engine/core/math.h"

namespace engine {

/// How world points map to screen pixels (origin bottom-left, y up) and back.
/// The renderer installs its main camera; without one the default view holds:
/// 1920 x 1080 pixels showing 10 world units vertically, centred at the origin.
class ScreenView {
 public:
  virtual ~ScreenView() = default;
  virtual Vector2 WorldToScreen(Vector2 world) const = 0;
  virtual Vector2 ScreenToWorld(Vector2 screen) const = 0;
  virtual Vector2 ScreenSize() const = 0;

  /// The view in use: the installed one, or the default view.
  static const ScreenView& Current();
  /// Installs `view` (nullptr for the default); the caller keeps ownership.
  static void Install(const ScreenView* view);
};

/// The default view described above.
class DefaultScreenView final : public ScreenView {
 public:
  Vector2 WorldToScreen(Vector2 world) const override;
  Vector2 ScreenToWorld(Vector2 screen) const override;
  Vector2 ScreenSize() const override { return {1920, 1080}; }
};

}  // namespace engine
