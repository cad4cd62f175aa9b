/*
 * Breaks UTF-8 text into lines and turns them into glyph quads. Text copies its fields into a
 * TextStyle, and Measure and Build both run BreakLines, so measured and drawn lines agree for the
 * same width. Lines are byte ranges into the caller's text with tags left in, so Build parses the
 * tags again to colour the glyphs. Both store their lines in one buffer per thread, which the next
 * call on that thread overwrites.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <cstring>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/Utf8.h"

namespace Engine {
namespace {

// Reused by every text every frame: layout allocates only while it grows.
thread_local std::vector<TextLayout::Line> t_lines;

// length is the byte count from '<' through '>'. It can be set while kind is None, so callers must
// test kind before skipping.
struct Tag {
  enum Kind { None, ColorOpen, ColorClose, Plain } kind = None;
  Color color;
  size_t length = 0;
};

// Takes "#rrggbb" or "#rrggbbaa", with alpha 1 for the short form. Each pass reads two digits
// after the '#': "#ff8000" gives 255, 128 and 0, each divided by 255. out is written only when
// every digit is valid.
bool HexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int x = 0;
    for (size_t k = 1 + i; k < 3 + i; ++k) {
      char c = s[k];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      x = x * 16 + d;
    }
    v[i / 2] = static_cast<float>(x) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool NamedColor(std::string_view s, Color& out) {
  struct Named {
    const char* name;
    Color color;
  };
  static const Named names[] = {{"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
                                {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"yellow", {1, 1, 0, 1}},
                                {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}}};
  for (auto& n : names)
    if (s == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

// A recognised tag at p, or kind None (then '<' is ordinary text).
Tag ParseTag(const char* p, const char* e) {
  Tag t;
  const char* close = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(e - p)));
  // A tag may span at most 25 bytes, so a stray '<' in ordinary text does not pair with a distant
  // '>'.
  if (!close || close - p > 24) return t;
  std::string_view body(p + 1, static_cast<size_t>(close - p - 1));
  t.length = static_cast<size_t>(close - p + 1);
  if (body == "/color") t.kind = Tag::ColorClose;
  else if (body == "b" || body == "/b" || body == "i" || body == "/i" || body == "/size") t.kind = Tag::Plain;
  else if (body.rfind("size=", 0) == 0) t.kind = Tag::Plain;
  else if (body.rfind("color=", 0) == 0) {
    std::string_view v = body.substr(6);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // An unknown colour leaves kind None, so the whole tag shows up as literal text.
    if ((v.size() && v[0] == '#' && HexColor(v, t.color)) || NamedColor(v, t.color)) t.kind = Tag::ColorOpen;
  }
  return t;
}

}  // namespace

// Walks the text once, remembering the latest place where the line may break. On overflow it cuts
// there and rereads from that point; with no such place it cuts before the current character. Text
// that is empty or ends in a newline still yields a last, empty line; only an unready font yields
// none.
void TextLayout::BreakLines(std::string_view text, const TextStyle& style, float maxWidth, std::vector<Line>& lines) {
  lines.clear();
  UiFonts& fonts = UiFonts::Get();
  if (!fonts.Ready()) return;
  const float scale = style.fontSize / fonts.bakeSize();
  const char* const begin = text.data();
  const char* const e = begin + text.size();
  auto offset = [&](const char* q) { return static_cast<uint32_t>(q - begin); };

  const char* p = begin;
  const char* lineStart = p;
  float width = 0;
  const char *breakEnd = nullptr, *breakResume = nullptr;
  float breakWidth = 0;
  while (p < e) {
    if (style.richText && *p == '<') {
      Tag tag = ParseTag(p, e);
      if (tag.kind != Tag::None) {
        // Tags add no width and are skipped whole, so a line never breaks inside one.
        p += tag.length;
        continue;
      }
    }
    const char* cpStart = p;
    uint32_t cp = Utf8::Next(p, e);
    if (cp == '\n') {
      lines.push_back({offset(lineStart), offset(cpStart), width});
      lineStart = p;
      width = 0;
      breakEnd = nullptr;
      continue;
    }
    if (cp == '\r') continue;
    const UiGlyph* g = fonts.Find(cp);
    float advance = g ? g->advance * scale : 0;
    // cpStart > lineStart lets a glyph wider than maxWidth stay on its own line instead of looping
    // forever. A space never starts a new line; it may hang past the edge. The small tolerance
    // keeps rounding from wrapping text measured at exactly this width.
    if (style.wrap && width + advance > maxWidth + 1e-3f && cpStart > lineStart && cp != ' ') {
      if (breakEnd) {
        lines.push_back({offset(lineStart), offset(breakEnd), breakWidth});
        p = breakResume;
      } else {
        lines.push_back({offset(lineStart), offset(cpStart), width});
        p = cpStart;
      }
      lineStart = p;
      width = 0;
      breakEnd = nullptr;
      continue;
    }
    bool cjk = Utf8::BreaksAnywhere(cp);
    if (cp == ' ') {
      // The space belongs to neither line: the old one ends before it and the new one resumes
      // after it.
      breakEnd = cpStart;
      breakWidth = width;
      breakResume = p;
    } else if (cjk && cpStart > lineStart) {
      breakEnd = cpStart;
      breakWidth = width;
      breakResume = cpStart;
    }
    width += advance;
    // A second break point after the character lets Latin text that follows it move to the next
    // line by itself.
    if (cjk) {
      breakEnd = p;
      breakWidth = width;
      breakResume = p;
    }
  }
  lines.push_back({offset(lineStart), offset(e), width});
}

Vector2 TextLayout::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
  BreakLines(text, style, maxWidth, t_lines);
  float w = 0;
  for (auto& l : t_lines) w = std::fmax(w, l.width);
  return {w, static_cast<float>(t_lines.size()) * LineHeight(style)};
}

void TextLayout::Build(std::string_view text, const TextStyle& style, const Rect& rect, const Color& color,
                       UiMeshBuilder& b) {
  if (text.empty()) return;
  UiFonts& fonts = UiFonts::Get();
  BreakLines(text, style, rect.width, t_lines);
  if (t_lines.empty()) return;
  const float scale = style.fontSize / fonts.bakeSize();
  const float lineHeight = LineHeight(style);
  size_t count = t_lines.size();
  if (style.truncate && lineHeight > 0) {
    // Only whole lines are kept: a height of 50 with a line height of 20 gives 2, and a height
    // below one line draws nothing.
    size_t fit = static_cast<size_t>(std::floor((rect.height + 1e-3f) / lineHeight));
    if (fit < count) count = fit;
  }
  if (count == 0) return;
  Vector2 anchor = AnchorFraction(style.alignment);
  float total = static_cast<float>(count) * lineHeight;
  // y grows upwards. With rect.y 0, height 100, two lines of 20 and anchor.y 0.5, top is 0 + 40 +
  // 30 = 70, so the block spans 30 to 70.
  float top = rect.y + total + (rect.height - total) * anchor.y;
  // Extra line spacing sits below each line, as the face's own gap would.
  b.SetTexture(nullptr);
  // The colour stack lives outside the line loop, so a colour opened on one line carries on to the
  // next. Slot 0 is the base colour and is never popped.
  Color colors[8];
  int depth = 0;
  colors[0] = color;
  const char* const begin = text.data();
  for (size_t li = 0; li < count; ++li) {
    const Line& line = t_lines[li];
    float x = rect.x + (rect.width - line.width) * anchor.x;
    // The glyph box is centred in its slot: size 20 with spacing 1.5 gives a 30-unit slot and
    // starts 5 below its top.
    float lineTop = top - static_cast<float>(li) * lineHeight - (lineHeight - style.fontSize) * 0.5f;
    const char* p = begin + line.begin;
    const char* e = begin + line.end;
    while (p < e) {
      if (style.richText && *p == '<') {
        // Searches to the end of the text, as BreakLines does, so both recognise the same tags.
        Tag tag = ParseTag(p, begin + text.size());
        if (tag.kind != Tag::None) {
          if (tag.kind == Tag::ColorOpen && depth < 7) {
            // Tag colours are multiplied by the base colour, so fading or tinting the label
            // affects coloured parts too.
            colors[++depth] =
                Color(tag.color.r * color.r, tag.color.g * color.g, tag.color.b * color.b, tag.color.a * color.a);
          } else if (tag.kind == Tag::ColorClose && depth > 0) {
            --depth;
          }
          p += tag.length;
          continue;
        }
      }
      uint32_t cp = Utf8::Next(p, e);
      const UiGlyph* g = fonts.Find(cp);
      if (!g) continue;
      if (g->visible) {
        // Glyph boxes measure y downwards from the line's top, so y1 becomes the lower edge here
        // and v1 is paired with it.
        Rect r =
            Rect::MinMax({x + g->x0 * scale, lineTop - g->y1 * scale}, {x + g->x1 * scale, lineTop - g->y0 * scale});
        b.AddQuad(r, Rect::MinMax({g->u0, g->v1}, {g->u1, g->v0}), PackColor(colors[depth]));
      }
      x += g->advance * scale;
    }
  }
}

namespace {
TextStyle StyleOf(const Text& t) {
  TextStyle s;
  // A size of zero or less counts as 1, which keeps the scale positive.
  s.fontSize = static_cast<float>(t.fontSize > 0 ? t.fontSize : 1);
  s.alignment = t.alignment;
  s.richText = t.richText;
  s.lineSpacing = t.lineSpacing;
  s.wrap = t.horizontalOverflow == Text::HorizontalWrapMode::Wrap;
  s.truncate = t.verticalOverflow == Text::VerticalWrapMode::Truncate;
  return s;
}
}  // namespace

float Text::preferredWidth() const {
  TextStyle s = StyleOf(*this);
  s.wrap = false;
  // With wrap off the maximum width is never consulted, so 0 does no harm.
  return TextLayout::Measure(text, s, 0).x;
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  // Without a RectTransform the huge width means that in practice only newlines break the text.
  return TextLayout::Measure(text, StyleOf(*this), rt ? rt->rect().width : 1e9f).y;
}

Vector2 Text::PreferredSize() const { return {preferredWidth(), preferredHeight()}; }

void Text::Populate(UiMeshBuilder& builder, const Rect& rect, const Color& drawColor) {
  TextLayout::Build(text, StyleOf(*this), rect, drawColor, builder);
}

}  // namespace Engine
