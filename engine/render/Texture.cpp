/*
 * Builds CPU-side RGBA8 images from raw pixels, encoded memory or an image file, and reads or
 * replaces their pixels. The factories check or decode their input before constructing, and log
 * and return null on failure; the constructor itself checks nothing. A texture keeps its id for
 * life, so SetPixels signals new contents by raising the version.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <atomic>

#include "engine/core/Log.h"

namespace Engine {

namespace {
// Atomic, so textures created on different threads do not draw the same id. Numbering starts at 1.
uint32_t NextTextureId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}
// Widens to size_t before multiplying, so large dimensions do not overflow int. A 2x3 image needs
// exactly 24 bytes.
bool SizeOk(int w, int h, size_t bytes) { return w > 0 && h > 0 && bytes == size_t(w) * size_t(h) * 4; }
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name_)
    : name(std::move(name_)), width_(width), height_(height), pixels_(std::move(rgba)), id_(NextTextureId()) {}

TexturePtr Texture::FromPixels(int width, int height, std::span<const uint8_t> rgba, std::string name) {
  if (!SizeOk(width, height, rgba.size())) {
    Log::Error(Cat("Texture '", name, "': ", rgba.size(), " bytes do not make ", width, "x", height, " RGBA"));
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, std::vector<uint8_t>(rgba.begin(), rgba.end()), std::move(name));
}

TexturePtr Texture::LoadFromMemory(std::span<const uint8_t> bytes, std::string name) {
  // stb_image takes the length as an int, so a larger buffer is refused before the cast below.
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) {
    Log::Error(Cat("Texture '", name, "': no image data"));
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The last argument forces four channels out whatever the image holds, hence the copy of w * h *
  // 4 bytes. The image's own channel count goes unused.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error(Cat("Texture '", name, "': cannot decode (", stbi_failure_reason(), ")"));
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(px), std::move(name));
}

TexturePtr Texture::Load(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Error(Cat("Texture: cannot load '", path, "' (", stbi_failure_reason(), ")"));
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(px), path);
}

Color Texture::GetPixel(int x, int y) const {
  // Coordinates outside the image read the nearest edge pixel. In a 4-wide image, x = 1, y = 2
  // starts at byte (2 * 4 + 1) * 4 = 36.
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Texture::SetPixels(int width, int height, std::span<const uint8_t> rgba) {
  if (!SizeOk(width, height, rgba.size())) {
    Log::Error(Cat("Texture '", name, "': SetPixels with ", rgba.size(), " bytes for ", width, "x", height));
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(rgba.begin(), rgba.end());
  // Reached only on success; a wrong size leaves the old pixels, dimensions and version untouched.
  ++version_;
  return true;
}

}  // namespace Engine
