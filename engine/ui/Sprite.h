#pragma once
// An image a UI graphic shows. File sprites come from assets/Resources and keep only
// their size here (the renderer loads the pixels); sprites made in code keep their
// pixels. Built-in shapes ("builtin:Circle", "builtin:Ring", "builtin:RoundedRect")
// are drawn in code, so menus need no image files for round buttons and the joystick.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Borders in pixels for nine-slice drawing.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite {
 public:
  // "Sprites/cn/Shop" -> assets/Resources/Sprites/cn/Shop.png (.png, .jpg, .jpeg, .tga,
  // .bmp tried in that order; an extension in the path is used as given). Cached by
  // path. Null, with one error per path, when there is no such image.
  static SpritePtr Load(const std::string& resourcePath);
  // rgba holds width * height * 4 bytes, top row first; null and an error otherwise.
  static SpritePtr FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name,
                              SpriteBorder border = {});
  static void ClearCache();

  Sprite(std::string name, std::string file, int width, int height, std::vector<uint8_t> rgba, SpriteBorder border);

  const std::string& name() const { return name_; }
  // Absolute path of the image file, empty for sprites made in code.
  const std::string& file() const { return file_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  SpriteBorder border;
  float pixelsPerUnit = 100;
  // Unique per sprite for the renderer's texture cache.
  uint32_t id() const { return id_; }

 private:
  std::string name_, file_;
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint32_t id_;
};

}  // namespace Engine
