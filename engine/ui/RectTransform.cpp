/*
 * Turns anchors, pivot, size and position into rectangles and coordinate maps, and back again. The
 * setters write only the public layout fields; the queries store nothing and work from the
 * parent's rect at the time of the call. Maps chain outwards from local space to the canvas and
 * then to the screen. Bounds and corners push rect() through that chain, while hit tests bring a
 * screen point back through its inverse.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayoutMath.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}
// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, sizeDelta
// 100 and position 0, offsetMin is -50; setting -30 gives off 20, size 80 and position 10, so
// offsetMax is still 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 off = value - offsetMin();
  sizeDelta -= off;
  anchoredPosition += Vector2{off.x * (1 - pivot.x), off.y * (1 - pivot.y)};
}
void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 off = value - offsetMax();
  sizeDelta += off;
  anchoredPosition += Vector2{off.x * pivot.x, off.y * pivot.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Insets count inwards, so right and top are negated below. Stretch(10, 0, 20, 0) ends with
  // sizeDelta.x at -30: the parent's width less both insets.
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 parentSize = UiLayoutMath::ParentRect(transform()).size();
  // The part of the size that the anchors already supply. In a parent 400 wide, anchors 0 to 0.5
  // supply 200, so a size of 150 stores a sizeDelta of -50.
  float anchored =
      (i == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y) * (i == 0 ? parentSize.x : parentSize.y);
  (i == 0 ? sizeDelta.x : sizeDelta.y) = size - anchored;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool fromEnd = edge == Edge::Right || edge == Edge::Top;
  float anchor = fromEnd ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin.x = anchorMax.x = anchor;
    sizeDelta.x = size;
    // For the right edge with inset 10, size 100 and pivot 0.25 this is -10 - 75 = -85; the right
    // side lies 75 beyond the pivot, at -10.
    anchoredPosition.x = fromEnd ? -inset - size * (1 - pivot.x) : inset + size * pivot.x;
  } else {
    anchorMin.y = anchorMax.y = anchor;
    sizeDelta.y = size;
    anchoredPosition.y = fromEnd ? -inset - size * (1 - pivot.y) : inset + size * pivot.y;
  }
}

Rect RectTransform::rect() const {
  // A root canvas takes its rect from the Canvas, so its own anchors and sizeDelta have no effect
  // here.
  if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootRect();
  return UiLayoutMath::LocalRect(*this, UiLayoutMath::ParentRect(transform()));
}

Vector2 RectTransform::anchorReference() const {
  return UiLayoutMath::AnchorReference(*this, UiLayoutMath::ParentRect(transform()));
}

Affine2 RectTransform::localToParent() const {
  if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) return {};
  return UiLayoutMath::LocalToParent(*this, UiLayoutMath::ParentRect(transform()));
}

Affine2 RectTransform::localToCanvas() const { return UiLayoutMath::ToCanvas(transform()); }

Affine2 RectTransform::localToScreen() const {
  Canvas* c = rootCanvas();
  Affine2 toCanvas = localToCanvas();
  return c ? c->canvasToScreen() * toCanvas : toCanvas;
}

namespace {
// All four corners are mapped because under rotation any of them can become an extreme.
Rect BoundsOf(const Affine2& m, const Rect& r) {
  Vector2 p[4] = {m.Apply(r.min()), m.Apply({r.x, r.yMax()}), m.Apply(r.max()), m.Apply({r.xMax(), r.y})};
  Vector2 mn = p[0], mx = p[0];
  for (auto& q : p) {
    mn = {std::fmin(mn.x, q.x), std::fmin(mn.y, q.y)};
    mx = {std::fmax(mx.x, q.x), std::fmax(mx.y, q.y)};
  }
  return Rect::MinMax(mn, mx);
}
}  // namespace

Rect RectTransform::screenRect() const { return BoundsOf(localToScreen(), rect()); }
Rect RectTransform::canvasRect() const { return BoundsOf(localToCanvas(), rect()); }

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  Affine2 m = localToScreen();
  Rect r = rect();
  Vector2 p[4] = {m.Apply(r.min()), m.Apply({r.x, r.yMax()}), m.Apply(r.max()), m.Apply({r.xMax(), r.y})};
  for (int i = 0; i < 4; ++i) corners[i] = {p[i].x, p[i].y, 0};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
  Affine2 m = localToScreen();
  // A scale of zero on either axis makes the determinant zero and the map has no inverse; local is
  // then left unwritten.
  if (std::fabs(m.Determinant()) < 1e-12f) return false;
  local = m.Inverse().Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

Canvas* RectTransform::rootCanvas() const { return UiLayoutMath::RootCanvas(transform()); }

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace Engine
