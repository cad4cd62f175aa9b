#pragma once
// RGBA8 image kept on the CPU; backends upload on first use and when the version
// changes. Rows are stored top row first, as image files hold them; uv (0,0) is
// the bottom-left corner of the image.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };  // distinct from the animation clips' WrapMode

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // Pixels must hold width * height * 4 bytes; otherwise null and an error.
  static TexturePtr FromPixels(int width, int height, std::span<const uint8_t> rgba, std::string name = "Texture");
  // PNG, JPEG, BMP, TGA... through stb_image. Null and an error when the file is
  // missing or not an image.
  static TexturePtr Load(const std::string& path);
  static TexturePtr LoadFromMemory(std::span<const uint8_t> bytes, std::string name);

  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name);

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrap wrapMode = TextureWrap::Repeat;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // x from the left, y from the top.
  Color GetPixel(int x, int y) const;
  // Replaces the pixels (same size rule as FromPixels); false when the size is wrong.
  bool SetPixels(int width, int height, std::span<const uint8_t> rgba);
  uint32_t Id() const { return id_; }
  uint32_t Version() const { return version_; }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint32_t id_;
  uint32_t version_ = 1;
};

}  // namespace Engine
