#pragma once
// A text label. fontSize is the line height in canvas units (ascent to descent of
// the face); lines wrap at spaces, and anywhere between CJK characters, to the rect's
// width. Rich text understands <color=#rrggbb>, <color=#rrggbbaa>, a few colour
// names and </color>; <b>, <i> and <size=n> are accepted and drawn plainly (the face
// has one weight).
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine {

class Text final : public Graphic {
 public:
  enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  // Unwrapped width of the widest line, and the height at the current width.
  float preferredWidth() const;
  float preferredHeight() const;
  Vector2 PreferredSize() const override;
  void Populate(UiMeshBuilder& builder, const Rect& rect, const Color& drawColor) override;
};

struct TextStyle {
  float fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  bool wrap = true;
  bool truncate = true;
};

// Line breaking and glyph quads, apart from the component.
class TextLayout {
 public:
  struct Line {
    uint32_t begin, end;  // byte range
    float width;
  };
  // Lines of text no wider than maxWidth when style.wrap (a single glyph wider than
  // that still gets its own line). `lines` is reused.
  static void BreakLines(std::string_view text, const TextStyle& style, float maxWidth, std::vector<Line>& lines);
  // Width of the widest line and height of all lines.
  static Vector2 Measure(std::string_view text, const TextStyle& style, float maxWidth);
  static void Build(std::string_view text, const TextStyle& style, const Rect& rect, const Color& color,
                    UiMeshBuilder& builder);
  static float LineHeight(const TextStyle& style) { return style.fontSize * style.lineSpacing; }
};

}  // namespace Engine
