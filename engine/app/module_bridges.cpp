#include "engine/app/module_bridges.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/collider_pointer.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"

#include <map>
#include <memory>
#include <tuple>

namespace engine {
namespace {

/// The collider's object's renderer decides what is drawn on top: layer, then
/// order, then nearer the camera.
std::tuple<int, int, float> DrawRank(const Collider2D& collider) {
  const GameObject& go = collider.gameObject();
  const auto* renderer = go.GetComponent<Renderer>();
  if (!renderer) renderer = go.GetComponentInParent<Renderer>();
  const float z = go.transform().position().z;
  if (!renderer) return {SortingRank(SortingLayer::Default), 0, -z};
  return {SortingRank(renderer->sortingLayer), renderer->sortingOrder, -z};
}

/// One straight copy of the pixels per sprite, shared by every collider that
/// traces it while any of them holds it, and the sprite's traced outlines for as
/// long as the sprite lives (they are small; the copy is not). Keyed by the
/// sprite's ownership, not its address, so a new sprite at a freed sprite's
/// address is a new entry.
class SpriteImageCopies {
 public:
  std::shared_ptr<const SpriteImage> Get(const SpriteHandle& sprite) {
    std::erase_if(copies_, [](const auto& entry) { return entry.first.expired(); });
    Entry& slot = copies_[sprite];
    if (auto cached = slot.copy.lock()) return cached;
    if (!slot.traced) slot.traced = std::make_shared<TracedOutlines>();
    const SpritePixels pixels = sprite->pixels();
    auto image = std::make_shared<SpriteImage>();
    image->width = pixels.width;
    image->height = pixels.height;
    image->rgba.assign(pixels.rgba, pixels.rgba + static_cast<size_t>(pixels.width) * pixels.height * 4);
    image->pixelsPerUnit = pixels.pixelsPerUnit;
    image->pivot = pixels.pivot;
    image->traced = slot.traced;
    slot.copy = image;
    return image;
  }

 private:
  struct Entry {
    std::weak_ptr<const SpriteImage> copy;
    std::shared_ptr<TracedOutlines> traced;
  };
  std::map<std::weak_ptr<const Sprite>, Entry, std::owner_less<>> copies_;
};

}  // namespace

void InstallModuleBridges() {
  // The copies of the pixels and the traced outlines live as long as their sprites, which the
  // sprite cache keeps for the process: one for every application the process runs.
  static SpriteImageCopies copies;
  PolygonCollider2D::SetSpriteSource([](const GameObject& go) -> std::shared_ptr<const SpriteImage> {
    const auto* renderer = go.GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->sprite) return nullptr;
    return copies.Get(renderer->sprite);
  });
  ColliderPointer::SetOrder([](const Collider2D& a, const Collider2D& b) { return DrawRank(a) > DrawRank(b); });
}

}  // namespace engine
