#include "engine/app/module_bridges.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/collider_pointer.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"

#include <map>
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

}  // namespace

void InstallModuleBridges() {
  PolygonCollider2D::SetSpriteSource([](const GameObject& go) -> std::shared_ptr<const SpriteImage> {
    const auto* renderer = go.GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->sprite) return nullptr;
    // Traced outlines are cached by the collider; one copy of the pixels per sprite is kept here.
    static std::map<const Sprite*, std::weak_ptr<const SpriteImage>> copies;
    auto& slot = copies[renderer->sprite.get()];
    if (auto cached = slot.lock()) return cached;
    const SpritePixels pixels = renderer->sprite->pixels();
    auto image = std::make_shared<SpriteImage>();
    image->width = pixels.width;
    image->height = pixels.height;
    image->rgba.assign(pixels.rgba, pixels.rgba + static_cast<size_t>(pixels.width) * pixels.height * 4);
    image->pixelsPerUnit = pixels.pixelsPerUnit;
    image->pivot = pixels.pivot;
    slot = image;
    return image;
  });
  ColliderPointer::SetOrder([](const Collider2D& a, const Collider2D& b) { return DrawRank(a) > DrawRank(b); });
}

}  // namespace engine
