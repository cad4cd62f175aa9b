#pragma once
// The UI font: one font atlas baked on the CPU through Dear ImGui (stb_truetype), so
// text measures and lays out the same headless and in the window; the renderer only
// uploads the baked texture.
//
// The face is WenQuanYi Micro Hei (CJK and Latin in one font), looked up through
// fontconfig; FontSettings::path or ZELVAN_UI_FONT override it. The atlas holds the
// common simplified Chinese set (about 2500 characters), ASCII, Latin-1, CJK
// punctuation and every character handed to AddCharacters. Baking takes tens of
// milliseconds, so it happens once, on first use; characters added afterwards (or
// met in a text without a glyph) bake again before the next frame is drawn. Without the CJK font the log says so and
// Dear ImGui's built-in Latin font stands in (other characters draw as '?').
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

struct UiGlyph {
  float x0, y0, x1, y1;  // quad at bake size, from the pen position, y down from the line top
  float u0, v0, u1, v1;
  float advance;
  bool visible;
};

struct FontSettings {
  std::string path;    // empty: fontconfig, then the Debian path
  int faceIndex = -1;  // -1: what fontconfig says (0 for the Debian file)
  std::string family = "WenQuanYi Micro Hei";
  float bakeSize = 40;  // pixels from ascent to descent
  bool chineseCommon = true;
};

class UiFonts {
 public:
  static UiFonts& Get();
  ~UiFonts();

  void Configure(const FontSettings& settings);
  void AddCharacters(std::string_view utf8);
  // Bakes the atlas if it is missing or characters were added. False only when not
  // even the built-in font could be baked. The renderer calls it before each frame.
  bool EnsureBuilt();
  // Bakes only when there is no atlas yet: glyphs stay put during one frame's layout.
  bool Ready();

  // The glyph for a code point, or the fallback glyph when the font lacks it.
  const UiGlyph* Find(uint32_t codepoint);
  bool HasGlyph(uint32_t codepoint);
  // Line height (ascent to descent) and baseline at bake size.
  float bakeSize();
  float ascent();
  // Texture coordinates of an opaque white texel, for plain colour quads.
  float whiteU();
  float whiteV();
  // Width of one line at fontSize (no wrapping; rich text tags count as text).
  float MeasureLine(std::string_view utf8, float fontSize);

  bool usingCjkFont();
  const std::string& fontFile();
  // For the renderer: the ImFontAtlas, and a number that changes on every bake.
  void* imguiAtlas();
  uint32_t version() const;
  double lastBakeMilliseconds() const;

 private:
  friend class UiSystem;  // owns the one set of fonts
  UiFonts();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
