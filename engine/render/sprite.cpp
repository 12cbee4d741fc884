#include "engine/render/sprite.h"

#include "engine/core/asset_paths.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, SpriteHandle>& Cache() {
  static std::unordered_map<std::string, SpriteHandle> cache;
  return cache;
}

std::string WithExtension(const std::string& path, const char* ext) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

/// Reads the sidecar; false with `error` when it exists but is malformed.
Status ReadSidecar(const std::string& jsonPath, float& ppu, Vector2& pivot) {
  const auto file = AssetPaths::Resolve(jsonPath);
  if (!file) return Ok();
  std::ifstream in(*file);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  const auto bad = [&](const std::string& what) { return Fail(jsonPath + ": " + what); };
  if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
      return bad("pixelsPerUnit must be a positive number");
    ppu = j["pixelsPerUnit"].get<float>();
  }
  if (j.contains("pivot")) {
    const auto& p = j["pivot"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return bad("pivot must be [x, y]");
    pivot = {p[0].get<float>(), p[1].get<float>()};
  }
  return Ok();
}

}  // namespace

Sprite::Sprite(std::string path, Image image, float pixelsPerUnit, Vector2 pivot)
    : path_(std::move(path)), image_(std::move(image)), pixelsPerUnit_(pixelsPerUnit), pivot_(pivot) {}

Outcome<SpriteHandle> Sprite::Load(const std::string& path) {
  const std::string png = WithExtension(path, ".png");
  auto& cache = Cache();
  if (auto it = cache.find(png); it != cache.end()) return it->second;
  const auto file = AssetPaths::Resolve(png);
  if (!file) return Fail("sprite '" + png + "' not found (is it built from its SVG?)");
  Image image;
  if (Status loaded = LoadPng(*file, image); !loaded) return loaded.error();
  float ppu = 100;
  Vector2 pivot{0.5f, 0.5f};
  if (Status sidecar = ReadSidecar(WithExtension(path, ".json"), ppu, pivot); !sidecar) return sidecar.error();
  auto sprite = std::make_shared<const Sprite>(path, std::move(image), ppu, pivot);
  cache[png] = sprite;
  return SpriteHandle(sprite);
}

SpriteHandle Sprite::FromImage(Image image, float pixelsPerUnit, Vector2 pivot) {
  return std::make_shared<const Sprite>("", std::move(image), pixelsPerUnit, pivot);
}

void Sprite::ClearCache() { Cache().clear(); }

const Image& Sprite::Mirrored(bool flipX, bool flipY) const {
  if (!flipX && !flipY) return image_;
  std::unique_ptr<Image>& slot = mirrored_[flipX && flipY ? 2 : flipX ? 0 : 1];
  if (!slot) {
    // Mirrored copies rather than swapped texture coordinates: SDL's software
    // renderer turns axis-aligned quads into plain copies and drops the mirroring.
    slot = std::make_unique<Image>(image_.width, image_.height);
    for (int y = 0; y < image_.height; ++y)
      for (int x = 0; x < image_.width; ++x) {
        const int sx = flipX ? image_.width - 1 - x : x, sy = flipY ? image_.height - 1 - y : y;
        std::memcpy(&slot->rgba[(static_cast<size_t>(y) * image_.width + x) * 4], image_.At(sx, sy), 4);
      }
  }
  return *slot;
}

}  // namespace engine
