#include "engine/ui/UiLayoutMath.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UiLayoutMath {
namespace {

struct Frame {
  Rect rect;
  Affine2 toCanvas;
};

Frame FrameOf(const Transform* t) {
  const GameObject* go = t->gameObject();
  if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return {c->rootRect(), {}};
  Frame parent = t->parent() ? FrameOf(t->parent()) : Frame{ScreenRect(), {}};
  const RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt) return parent;
  return {LocalRect(*rt, parent.rect), parent.toCanvas * LocalToParent(*rt, parent.rect)};
}

}  // namespace

Rect ScreenRect() {
  Vector2 s = UiSystem::Get().screenSize();
  return {0, 0, s.x, s.y};
}

Rect LocalRect(const RectTransform& rt, const Rect& parent) {
  Vector2 size{parent.width * (rt.anchorMax.x - rt.anchorMin.x) + rt.sizeDelta.x,
               parent.height * (rt.anchorMax.y - rt.anchorMin.y) + rt.sizeDelta.y};
  return {-size.x * rt.pivot.x, -size.y * rt.pivot.y, size.x, size.y};
}

Vector2 AnchorReference(const RectTransform& rt, const Rect& parent) {
  float fx = rt.anchorMin.x + (rt.anchorMax.x - rt.anchorMin.x) * rt.pivot.x;
  float fy = rt.anchorMin.y + (rt.anchorMax.y - rt.anchorMin.y) * rt.pivot.y;
  return {parent.x + parent.width * fx, parent.y + parent.height * fy};
}

Affine2 LocalToParent(const RectTransform& rt, const Rect& parent) {
  Vector2 pos = AnchorReference(rt, parent) + rt.anchoredPosition;
  const Transform* t = rt.transform();
  Vector3 s = t->localScale();
  Quaternion q = t->localRotation();
  Affine2 m{s.x, 0, 0, s.y, pos.x, pos.y};
  if (!(q == Quaternion::identity())) {
    // Seen straight on, as a screen canvas shows it: the rotated axes projected on x/y.
    Vector3 ax = q * Vector3{s.x, 0, 0}, ay = q * Vector3{0, s.y, 0};
    m.a = ax.x;
    m.b = ax.y;
    m.c = ay.x;
    m.d = ay.y;
  }
  return m;
}

Rect FrameRect(const Transform* t) { return FrameOf(t).rect; }
Rect ParentRect(const Transform* t) { return t->parent() ? FrameOf(t->parent()).rect : ScreenRect(); }
Affine2 ToCanvas(const Transform* t) { return FrameOf(t).toCanvas; }

Canvas* RootCanvas(const Transform* t) {
  Canvas* found = nullptr;
  for (; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace Engine::UiLayoutMath
