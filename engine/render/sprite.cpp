#include "engine/render/sprite.h"

#include "engine/core/asset_paths.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, SpriteHandle>& Cache() {
  static std::unordered_map<std::string, SpriteHandle> cache;
  return cache;
}

// Sprites being decoded on threads of their own, by PNG path; used on the main thread only.
std::unordered_map<std::string, std::future<Outcome<SpriteHandle>>>& Decoding() {
  static std::unordered_map<std::string, std::future<Outcome<SpriteHandle>>> decoding;
  return decoding;
}

std::string WithExtension(const std::string& path, const char* ext) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

/// Reads the sidecar `file` (of content path `jsonPath`), when there is one; false with
/// `error` when it exists but is malformed.
Status ReadSidecar(const std::string& jsonPath, const std::optional<std::filesystem::path>& file, float& ppu,
                   Vector2& pivot) {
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

namespace {

// Reads and decodes the sprite; touches no shared state, so it may run on any thread.
Outcome<SpriteHandle> Decode(const std::string& path, const std::filesystem::path& file,
                             const std::optional<std::filesystem::path>& sidecarFile) {
  Image image;
  if (Status loaded = LoadPng(file, image); !loaded) return loaded.error();
  float ppu = 100;
  Vector2 pivot{0.5f, 0.5f};
  if (Status sidecar = ReadSidecar(WithExtension(path, ".json"), sidecarFile, ppu, pivot); !sidecar)
    return sidecar.error();
  return SpriteHandle(std::make_shared<const Sprite>(path, std::move(image), ppu, pivot));
}

}  // namespace

Outcome<SpriteHandle> Sprite::Load(const std::string& path) {
  const std::string png = WithExtension(path, ".png");
  auto& cache = Cache();
  if (auto it = cache.find(png); it != cache.end()) return it->second;
  Outcome<SpriteHandle> sprite = Fail("");
  if (auto pending = Decoding().find(png); pending != Decoding().end()) {
    sprite = pending->second.get();
    Decoding().erase(pending);
  } else {
    const auto file = AssetPaths::Resolve(png);
    if (!file) return Fail("sprite '" + png + "' not found (is it built from its SVG?)");
    sprite = Decode(path, *file, AssetPaths::Resolve(WithExtension(path, ".json")));
  }
  if (sprite) cache[png] = sprite.value();
  return sprite;
}

void Sprite::Preload(const std::string& path) {
  const std::string png = WithExtension(path, ".png");
  if (Cache().count(png) || Decoding().count(png)) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)Load(path);
#else
  // Found here: the content roots are the main thread's.
  const auto file = AssetPaths::Resolve(png);
  if (!file) return;  // Load tells
  Decoding().emplace(
      png, std::async(std::launch::async, Decode, path, *file, AssetPaths::Resolve(WithExtension(path, ".json"))));
#endif
}

SpriteHandle Sprite::FromImage(Image image, float pixelsPerUnit, Vector2 pivot) {
  return std::make_shared<const Sprite>("", std::move(image), pixelsPerUnit, pivot);
}

void Sprite::ClearCache() {
  Decoding().clear();  // waits for decodes under way
  Cache().clear();
}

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
