/*
 * Builds the triangles of UI images. Image::Populate copies the component's settings into an
 * ImageShape, and BuildImageGeometry picks one way to draw it: nine patches, a cropped bar, a
 * radial fan or a single quad. The bar, fan and quad work in fractions of the rect, which Mapper
 * turns into positions and texture coordinates together, so a partial fill crops the sprite and
 * does not squeeze it. The nine patches work out both directly from the sprite's borders.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayoutMath.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return UiLayoutMath::RootCanvas(transform()); }

// One sprite pixel becomes one unit of the rect, whatever the sprite's pixelsPerUnit. Without a
// sprite the size is left alone.
void Image::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = rectTransform()) {
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(sprite->width()));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(sprite->height()));
  }
}

Vector2 Image::PreferredSize() const {
  if (!sprite) return {};
  return {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

void Image::Populate(UiMeshBuilder& builder, const Rect& rect, const Color& drawColor) {
  ImageShape s;
  s.rect = rect;
  s.sprite = sprite.get();
  s.type = type;
  s.preserveAspect = preserveAspect;
  s.fillCenter = fillCenter;
  s.fillMethod = fillMethod;
  s.fillAmount = fillAmount;
  s.fillOrigin = fillOrigin;
  s.fillClockwise = fillClockwise;
  BuildImageGeometry(s, PackColor(drawColor), builder);
}

// ---------------------------------------------------------------------------
// Geometry. Positions are worked out as fractions of the rect (fx, fy in 0..1) and
// mapped to the rect and to texture coordinates together; texture rows run top
// first, so v = 1 - fy.

namespace {

// For a rect at x 10 and 200 wide, fx 0.25 gives x = 60 and u = 0.25. Without a texture each
// corner gets the same white point, so only the vertex colour shows.
struct Mapper {
  Rect rect;
  bool textured;
  Vector2 white;
  Vector2 Pos(float fx, float fy) const { return {rect.x + rect.width * fx, rect.y + rect.height * fy}; }
  Vector2 Uv(float fx, float fy) const { return textured ? Vector2{fx, 1.0f - fy} : white; }
};

// Corners go bottom-left, top-left, top-right, bottom-right, and the two triangles share the
// diagonal i0 to i2. An empty range adds nothing.
void Quad(UiMeshBuilder& b, const Mapper& m, float x0, float y0, float x1, float y1, uint32_t color) {
  if (x1 <= x0 || y1 <= y0) return;
  b.Reserve(4);
  uint32_t i0 = b.AddVertex(m.Pos(x0, y0), m.Uv(x0, y0), color);
  uint32_t i1 = b.AddVertex(m.Pos(x0, y1), m.Uv(x0, y1), color);
  uint32_t i2 = b.AddVertex(m.Pos(x1, y1), m.Uv(x1, y1), color);
  uint32_t i3 = b.AddVertex(m.Pos(x1, y0), m.Uv(x1, y0), color);
  b.AddTriangle(i0, i1, i2);
  b.AddTriangle(i0, i2, i3);
}

// Where a ray from c along angle (degrees) leaves the unit square.
Vector2 RayExit(Vector2 c, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  Vector2 d{std::cos(r), std::sin(r)};
  // Takes the nearest of the sides the ray faces; from the centre at 0 degrees t is 0.5 and the
  // exit (1, 0.5). The 1e-6 margins matter when c lies on an edge: from (0.5, 0) at 180 degrees
  // the sine is a tiny rounding error, and counting it would give t = 0 and leave the point at c.
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  return {Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t)};
}

void RadialFill(UiMeshBuilder& b, const Mapper& m, const ImageShape& s, uint32_t color) {
  // Centre and start angle of the sweep for each method and origin; clockwise
  // sweeps towards smaller angles (y is up).
  Vector2 centre{0.5f, 0.5f};
  float start = 0, total = 360;
  int o = s.fillOrigin;
  bool cw = s.fillClockwise;
  if (s.fillMethod == Image::FillMethod::Radial360) {
    static const float starts[4] = {-90, 180, 90, 0};
    // The double modulo keeps the index in 0..3 for negative origins too: -1 becomes 3.
    start = starts[((o % 4) + 4) % 4];
  } else if (s.fillMethod == Image::FillMethod::Radial180) {
    total = 180;
    static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    // Both directions cover the same half. For origin 0, centred on the bottom edge, clockwise
    // runs from 180 down to 0 and counter-clockwise from 0 up to 180.
    static const float cwStarts[4] = {180, 90, 0, 270}, ccwStarts[4] = {0, -90, 180, 90};
    int i = ((o % 4) + 4) % 4;
    centre = centres[i];
    start = cw ? cwStarts[i] : ccwStarts[i];
  } else {
    total = 90;
    static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float cwStarts[4] = {90, 0, 270, 180}, ccwStarts[4] = {0, 270, 180, 90};
    int i = ((o % 4) + 4) % 4;
    centre = centres[i];
    start = cw ? cwStarts[i] : ccwStarts[i];
  }
  // Example: Radial360 from the bottom, clockwise, amount 0.25 sweeps 90 degrees from -90 to -180.
  // The outline is (0.5, 0), the corner (0, 0) and (0, 0.5), which fills the lower left quarter
  // with two triangles.
  float sweep = total * Mathf::Clamp01(s.fillAmount);
  float dir = cw ? -1.0f : 1.0f;

  // Boundary points: the start ray, the corners inside the sweep in order, the end ray.
  Vector2 pts[6];
  int n = 0;
  pts[n++] = RayExit(centre, start);
  struct Corner {
    float t;
    Vector2 p;
  } corners[4];
  int nc = 0;
  for (Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    Vector2 d = p - centre;
    // A Radial90 centre is itself a corner, and that corner has no angle.
    if (d.sqrMagnitude() < 1e-8f) continue;
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // How far into the sweep the corner comes, in degrees from 0 to 360 whichever way it turns.
    float t = std::fmod(dir * (a - start), 360.0f);
    if (t < 0) t += 360.0f;
    // Corners at either end of the sweep are left out, as the end rays already add those points.
    if (t > 1e-4f && t < sweep - 1e-4f) corners[nc++] = {t, p};
  }
  for (int i = 1; i < nc; ++i)  // at most four: insertion sort
    for (int j = i; j > 0 && corners[j].t < corners[j - 1].t; --j) std::swap(corners[j], corners[j - 1]);
  for (int i = 0; i < nc; ++i) pts[n++] = corners[i].p;
  pts[n++] = RayExit(centre, start + dir * sweep);

  b.Reserve(static_cast<uint32_t>(n + 1));
  uint32_t c = b.AddVertex(m.Pos(centre.x, centre.y), m.Uv(centre.x, centre.y), color);
  uint32_t prev = b.AddVertex(m.Pos(pts[0].x, pts[0].y), m.Uv(pts[0].x, pts[0].y), color);
  for (int i = 1; i < n; ++i) {
    uint32_t cur = b.AddVertex(m.Pos(pts[i].x, pts[i].y), m.Uv(pts[i].x, pts[i].y), color);
    b.AddTriangle(c, prev, cur);
    prev = cur;
  }
}

void Sliced(UiMeshBuilder& b, const ImageShape& s, bool textured, Vector2 white, uint32_t color) {
  const Sprite& sp = *s.sprite;
  const Rect& r = s.rect;
  // Borders are in sprite pixels: 20 pixels at 200 pixels per unit are drawn 10 units wide.
  float ppu = sp.pixelsPerUnit > 0 ? 100.0f / sp.pixelsPerUnit : 1.0f;
  float l = sp.border.left * ppu, rt = sp.border.right * ppu, bt = sp.border.bottom * ppu, tp = sp.border.top * ppu;
  // A rect smaller than its borders shrinks them in proportion.
  if (l + rt > r.width && l + rt > 0) {
    // With borders of 20 and 20 in a width of 30, k is 0.75 and each becomes 15. The middle column
    // is then empty and is skipped below.
    float k = r.width / (l + rt);
    l *= k;
    rt *= k;
  }
  if (bt + tp > r.height && bt + tp > 0) {
    float k = r.height / (bt + tp);
    bt *= k;
    tp *= k;
  }
  float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
  float ys[4] = {r.y, r.y + bt, r.yMax() - tp, r.yMax()};
  float w = static_cast<float>(sp.width()), h = static_cast<float>(sp.height());
  // Uses the unscaled borders, so the texture is cut at the same pixels however far the drawn
  // borders shrink. A left border of 16 on a 64 pixel sprite gives u = 0.25.
  float us[4] = {0, sp.border.left / w, 1 - sp.border.right / w, 1};
  float vs[4] = {0, sp.border.bottom / h, 1 - sp.border.top / h, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !s.fillCenter) continue;
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      Rect pos = Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
      Rect uv = textured ? Rect::MinMax({us[i], 1 - vs[j]}, {us[i + 1], 1 - vs[j + 1]}) : Rect(white.x, white.y, 0, 0);
      b.AddQuad(pos, uv, color);
    }
}

}  // namespace

void BuildImageGeometry(const ImageShape& s, uint32_t color, UiMeshBuilder& b) {
  // Also keeps the division by the rect's height further down away from zero.
  if (s.rect.width <= 0 || s.rect.height <= 0) return;
  bool textured = s.sprite != nullptr;
  b.SetTexture(s.sprite);
  Mapper m{s.rect, textured, b.whiteUv()};

  if (s.type == Image::Type::Sliced && textured && s.sprite->border.any()) {
    Sliced(b, s, textured, b.whiteUv(), color);
    return;
  }
  if (s.type == Image::Type::Filled) {
    float a = Mathf::Clamp01(s.fillAmount);
    if (a <= 0) return;
    if (s.fillMethod == Image::FillMethod::Horizontal) {
      // An amount of 0.3 from the right covers 0.7 to 1 of both the rect and the texture.
      if (s.fillOrigin == 1) Quad(b, m, 1 - a, 0, 1, 1, color);
      else Quad(b, m, 0, 0, a, 1, color);
      return;
    }
    if (s.fillMethod == Image::FillMethod::Vertical) {
      if (s.fillOrigin == 1) Quad(b, m, 0, 1 - a, 1, 1, color);
      else Quad(b, m, 0, 0, 1, a, color);
      return;
    }
    // A full sweep needs no fan and falls through to the single quad.
    if (a < 1) {
      RadialFill(b, m, s, color);
      return;
    }
  }
  if (s.preserveAspect && textured && s.sprite->height() > 0) {
    // Fit the sprite's aspect inside the rect, centred.
    float aspect = static_cast<float>(s.sprite->width()) / static_cast<float>(s.sprite->height());
    Rect r = s.rect;
    if (r.width / r.height > aspect) {
      // A square sprite in a 200 by 100 rect becomes 100 wide and moves 50 to the right.
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
    m.rect = r;
  }
  Quad(b, m, 0, 0, 1, 1, color);
}

}  // namespace Engine
