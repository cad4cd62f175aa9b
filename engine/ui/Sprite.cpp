/*
 * Turns a resource path or a block of RGBA bytes into a shared Sprite. Load answers from a map
 * keyed by path, and on a miss either draws a built-in shape from a distance function or looks for
 * an image file and records its size. FromPixels checks the byte count and leaves the map alone.
 * Load and ClearCache use the map without a lock, so they must not run on two threads at once.
 */
#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace Engine {
namespace {

std::unordered_map<std::string, SpritePtr>& Cache() {
  static std::unordered_map<std::string, SpritePtr> cache;
  return cache;
}

uint32_t NextId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}

// Refuses an empty path, a leading slash, a backslash and ".." as a whole part: "a/../b" fails
// while "a..b/c" passes. Backslashes go first because std::filesystem on Linux does not split at
// them.
bool SafeResourcePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

// Coverage of a pixel by a shape given its signed distance (negative inside), for
// one pixel of anti-aliasing.
uint8_t Coverage(float distance) { return static_cast<uint8_t>(Mathf::Clamp01(0.5f - distance) * 255.0f + 0.5f); }

template <class Distance>
std::vector<uint8_t> Shape(int size, Distance dist) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Sampled at the pixel's centre: distance 0 gives alpha 128, -0.5 or less gives 255, and 0.5
      // or more gives 0.
      p[3] = Coverage(dist(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
    }
  return px;
}

SpritePtr Builtin(const std::string& name) {
  if (name == "Circle") {
    const int n = 128;
    const float r = n * 0.5f;
    // The radius is 63 in a 128-pixel image, which leaves a pixel of margin so the soft edge is
    // not cut off.
    return std::make_shared<Sprite>("builtin:Circle", "", n, n,
                                    Shape(n, [=](float x, float y) { return std::hypot(x - r, y - r) - (r - 1); }),
                                    SpriteBorder{});
  }
  if (name == "Ring") {
    const int n = 128;
    const float r = n * 0.5f, width = 8;
    // The stroke's centre line has radius 64 - 1 - 4 = 59, so the ring covers radii 55 to 63.
    return std::make_shared<Sprite>(
        "builtin:Ring", "", n, n,
        Shape(n, [=](float x,
                     float y) { return std::fabs(std::hypot(x - r, y - r) - (r - 1 - width * 0.5f)) - width * 0.5f; }),
        SpriteBorder{});
  }
  if (name == "RoundedRect") {
    const int n = 64;
    const float radius = 20, h = n * 0.5f;
    // Distance to an inner box of half-size 32 - 20 = 12, less the corner radius. At (63.5, 32) qx
    // is 19.5, so the result is 19.5 - 20 + 0.5 = 0 and the outermost pixel is half covered.
    auto px = Shape(n, [=](float x, float y) {
      float qx = std::fabs(x - h) - (h - radius), qy = std::fabs(y - h) - (h - radius);
      return std::hypot(std::fmax(qx, 0.0f), std::fmax(qy, 0.0f)) + std::fmin(std::fmax(qx, qy), 0.0f) - radius + 0.5f;
    });
    // Borders of 22 hold the whole 20-pixel corner, leaving the middle 20 of 64 pixels to stretch.
    return std::make_shared<Sprite>("builtin:RoundedRect", "", n, n, std::move(px),
                                    SpriteBorder{radius + 2, radius + 2, radius + 2, radius + 2});
  }
  return nullptr;
}

}  // namespace

Sprite::Sprite(std::string name, std::string file, int width, int height, std::vector<uint8_t> rgba, SpriteBorder b)
    : border(b),
      name_(std::move(name)),
      file_(std::move(file)),
      width_(width),
      height_(height),
      pixels_(std::move(rgba)),
      id_(NextId()) {}

SpritePtr Sprite::Load(const std::string& resourcePath) {
  auto& cache = Cache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  SpritePtr sprite;
  if (resourcePath.rfind("builtin:", 0) == 0) {
    sprite = Builtin(resourcePath.substr(8));
    if (!sprite) Log::Error(Cat("Unknown built-in sprite '", resourcePath, "'"));
  } else if (!SafeResourcePath(resourcePath)) {
    Log::Error(Cat("Refusing sprite path '", resourcePath, "': it must stay inside the Resources folder"));
  } else {
    std::filesystem::path base = std::filesystem::path(Application::resourcesPath()) / resourcePath;
    std::vector<std::filesystem::path> candidates;
    // A dot in the name counts as an extension: "Icon.v2" is tried as it is, then as "Icon.v2.png"
    // and so on.
    if (base.has_extension()) candidates.push_back(base);
    for (const char* ext : {".png", ".jpg", ".jpeg", ".tga", ".bmp"}) candidates.push_back(base.string() + ext);
    for (auto& file : candidates) {
      int w = 0, h = 0, comp = 0;
      // stbi_info reads the size without decoding the image, so the sprite's pixels stay empty.
      if (stbi_info(file.string().c_str(), &w, &h, &comp) && w > 0 && h > 0) {
        sprite = std::make_shared<Sprite>(resourcePath, file.string(), w, h, std::vector<uint8_t>{}, SpriteBorder{});
        break;
      }
    }
    if (!sprite) Log::Error(Cat("Sprite '", resourcePath, "' not found in ", Application::resourcesPath()));
  }
  cache[resourcePath] = sprite;  // a missing one is remembered too: one error per path
  return sprite;
}

SpritePtr Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name, SpriteBorder border) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    Log::Error(Cat("Sprite '", name, "': ", rgba.size(), " bytes do not make a ", width, "x", height, " RGBA image"));
    return nullptr;
  }
  return std::make_shared<Sprite>(std::move(name), "", width, height, std::move(rgba), border);
}

// Sprites still held elsewhere live on. The next Load of a path makes a new Sprite with a new id
// and looks again for files that were missing.
void Sprite::ClearCache() { Cache().clear(); }

}  // namespace Engine
