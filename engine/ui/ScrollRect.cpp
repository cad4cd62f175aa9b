/*
 * Moves a content rect inside a view in answer to drags, the wheel, scroll bars and its own
 * velocity. Bounds measures both rects in the view's space, Offset turns that into the shift that
 * would bring the content back, and SetContentPosition applies a move, updates the bars and raises
 * the event. Drag handlers place the content directly and LateUpdate derives a velocity from that
 * movement. Once the drag ends, LateUpdate uses the velocity to glide or spring, so OnBeginDrag
 * must have succeeded before OnDrag does anything.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace Engine {
namespace {

// Shrinks an overshoot so that it grows ever more slowly and stays below viewSize. An overshoot of
// 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}

// Steps a critically damped spring towards target, with e approximating exp(-x). The caller keeps
// velocity between calls, so the motion continues smoothly from frame to frame.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime, x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step went past the target: land on it exactly and stop, so the spring does not swing back
  // and forth.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::OnEnable() {
  // Scroll bars follow the content and move it.
  if (Scrollbar* h = horizontalScrollbar.get()) {
    hBar_ = h;
    hToken_ = h->onValueChanged.Subscribe([this](float v) { OnScrollbarH(v); });
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    vBar_ = v;
    vToken_ = v->onValueChanged.Subscribe([this](float x) { OnScrollbarV(x); });
  }
  // Forgets the position from before a disable, so the first LateUpdate does not read the jump
  // since then as drag speed.
  havePrev_ = false;
}

void ScrollRect::OnDisable() {
  if (hBar_ && horizontalScrollbar == hBar_) hBar_->onValueChanged.Unsubscribe(hToken_);
  if (vBar_ && verticalScrollbar == vBar_) vBar_->onValueChanged.Unsubscribe(vToken_);
  hBar_ = vBar_ = nullptr;
  dragging_ = false;
  velocity_ = {};
}

// Two opposite corners are enough while the content is not tilted relative to the view. The min
// and max put them in order again when a negative scale swaps them.
bool ScrollRect::Bounds(Rect& cb, Rect& vb) const {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return false;
  vb = v->rect();
  Affine2 toView = v->localToCanvas().Inverse() * c->localToCanvas();
  Rect r = c->rect();
  Vector2 a = toView.Apply(r.min()), b = toView.Apply(r.max());
  Vector2 mn{std::fmin(a.x, b.x), std::fmin(a.y, b.y)}, mx{std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
  for (int axis = 0; axis < 2; ++axis) {
    float size = axis == 0 ? mx.x - mn.x : mx.y - mn.y;
    float view = axis == 0 ? vb.width : vb.height;
    // Padding makes small content as large as the view, so the edge tests in Offset hold it at its
    // pivot. Content 50 high in a view of 200 with pivot.y 1 grows 150 downwards, which keeps its
    // top at the view's top.
    if (size < view) {
      float pivot = axis == 0 ? c->pivot.x : c->pivot.y;
      float excess = view - size;
      (axis == 0 ? mn.x : mn.y) -= excess * pivot;
      (axis == 0 ? mx.x : mx.y) += excess * (1 - pivot);
    }
  }
  cb = Rect::MinMax(mn, mx);
  return true;
}

// The result is the correction to add, not the overshoot itself. With the view at 0..200 and
// content at -50..350, a delta of 80 puts the left edge at 30 and gives -30. Content is at least
// view-sized here, so it cannot leave a gap on both sides of an axis.
Vector2 ScrollRect::Offset(Vector2 delta) const {
  Rect cb, vb;
  if (movementType == MovementType::Unrestricted || !Bounds(cb, vb)) return {};
  Vector2 off;
  Vector2 mn = cb.min() + delta, mx = cb.max() + delta;
  if (horizontal) {
    if (mn.x > vb.xMin()) off.x = vb.xMin() - mn.x;
    else if (mx.x < vb.xMax()) off.x = vb.xMax() - mx.x;
  }
  if (vertical) {
    if (mx.y < vb.yMax()) off.y = vb.yMax() - mx.y;
    else if (mn.y > vb.yMin()) off.y = vb.yMin() - mn.y;
  }
  return off;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  // An unchanged position raises no event, which lets LateUpdate and the drag handlers call this
  // freely.
  if (position == c->anchoredPosition) return;
  c->anchoredPosition = position;
  SyncScrollbars();
  onValueChanged.Raise(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return {};
  Vector2 n;
  float dx = cb.width - vb.width, dy = cb.height - vb.height;
  // With the view at 0..200 and content 500 wide starting at -120, this is 120 / 300 = 0.4.
  // Without a real size difference there is nothing to divide by, so the answer is just one end or
  // the other.
  n.x = dx > 1e-3f ? (vb.xMin() - cb.xMin()) / dx : (vb.xMin() > cb.xMin() ? 1.0f : 0.0f);
  n.y = dy > 1e-3f ? (vb.yMin() - cb.yMin()) / dy : (vb.yMin() > cb.yMin() ? 1.0f : 0.0f);
  return n;
}

// The axes move one after the other, so onValueChanged can be raised twice, the first time with
// only x updated.
void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetHorizontalNormalizedPosition(value.x);
  SetVerticalNormalizedPosition(value.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  Rect cb, vb;
  RectTransform* c = content.get();
  if (!c || !Bounds(cb, vb)) return;
  // The inverse of normalizedPosition: 0.4 with content 500 and view 200 puts the left edge at
  // -120. The value is not clamped, so numbers outside 0..1 move past the ends.
  float target = vb.xMin() - v * (cb.width - vb.width);
  Vector2 p = c->anchoredPosition;
  p.x += target - cb.xMin();
  // SetContentPosition ignores an axis that is switched off, so the axis is turned on for this
  // call and then restored.
  bool wasH = horizontal;
  horizontal = true;
  SetContentPosition(p);
  horizontal = wasH;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  Rect cb, vb;
  RectTransform* c = content.get();
  if (!c || !Bounds(cb, vb)) return;
  float target = vb.yMin() - v * (cb.height - vb.height);
  Vector2 p = c->anchoredPosition;
  p.y += target - cb.yMin();
  bool wasV = vertical;
  vertical = true;
  SetContentPosition(p);
  vertical = wasV;
}

void ScrollRect::SyncScrollbars() {
  if (syncing_) return;
  syncing_ = true;
  Rect cb, vb;
  if (Bounds(cb, vb)) {
    Vector2 n = normalizedPosition();
    if (Scrollbar* h = horizontalScrollbar.get()) {
      // The handle covers the visible share of the content: a view of 200 over content of 500
      // gives 0.4.
      h->SetSize(cb.width > 0 ? Mathf::Clamp01(vb.width / cb.width) : 1);
      h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
      v->SetSize(cb.height > 0 ? Mathf::Clamp01(vb.height / cb.height) : 1);
      v->SetValueWithoutNotify(n.y);
    }
  }
  syncing_ = false;
}

void ScrollRect::OnScrollbarH(float v) {
  if (!syncing_) SetHorizontalNormalizedPosition(v);
}
void ScrollRect::OnScrollbarV(float v) {
  if (!syncing_) SetVerticalNormalizedPosition(v);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (e.button != PointerButton::Left || !v || !content) return;
  // If the point cannot be mapped, dragging_ stays false and OnDrag ignores the rest of the
  // gesture.
  if (!v->ScreenPointToLocal(e.position, pointerStart_)) return;
  contentStart_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = View();
  Vector2 local;
  if (!dragging_ || e.button != PointerButton::Left || !v || !content || !v->ScreenPointToLocal(e.position, local))
    return;
  // Measured from the start of the drag rather than the last event, so resistance and clamping do
  // not add up and the content returns with the pointer.
  Vector2 position = contentStart_ + (local - pointerStart_);
  // Where the content would stick out of the view, resist (elastic) or stop (clamped).
  Vector2 off = Offset(position - content->anchoredPosition);
  if (movementType == MovementType::Elastic) {
    Vector2 viewSize = v->rect().size();
    // Replaces the raw overshoot by the damped one. With off.x -100 and a view of 200, RubberDelta
    // gives about -43, so position.x drops by 57 and 43 of the overshoot remains.
    if (off.x != 0) position.x -= RubberDelta(off.x, viewSize.x) - off.x;
    if (off.y != 0) position.y -= RubberDelta(off.y, viewSize.y) - off.y;
  } else if (movementType == MovementType::Clamped) {
    position += off;
  }
  SetContentPosition(position);
}

// velocity_ is kept, and LateUpdate carries the content on with it.
void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 d = e.scrollDelta;
  // A view that scrolls along one axis also accepts the other wheel direction when that is the
  // stronger. This must come before d.y is negated, or the borrowed value would change sign.
  if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
  if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
  d.y = -d.y;  // wheel up moves the content down, showing what is above
  Vector2 position = c->anchoredPosition + d * (scrollSensitivity * 20.0f);
  if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // Unscaled time keeps the glide and the spring independent of the game's time scale.
  float dt = Time::unscaledDeltaTime();
  Vector2 off = Offset({});
  if (!dragging_ && dt > 0 && (off.x != 0 || off.y != 0 || velocity_.sqrMagnitude() > 0)) {
    Vector2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis == 0 ? position.x : position.y;
      float& vel = axis == 0 ? velocity_.x : velocity_.y;
      float o = axis == 0 ? off.x : off.y;
      if (movementType == MovementType::Elastic && o != 0) {
        p = SmoothDamp(p, p + o, vel, elasticity, dt);
        if (std::fabs(vel) < 1) vel = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a speed of
        // 1000 falls to 135 after one second, however many frames that took.
        vel *= std::pow(decelerationRate, dt);
        if (std::fabs(vel) < 1) vel = 0;
        p += vel * dt;
      } else {
        vel = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The glide may have crossed an edge in this step; put the content back and end the motion
      // on the axis that hit.
      Vector2 o = Offset(position - c->anchoredPosition);
      position += o;
      if (o.x != 0) velocity_.x = 0;
      if (o.y != 0) velocity_.y = 0;
    }
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && havePrev_) {
    Vector2 v = (c->anchoredPosition - prevPosition_) / dt;
    // Blends in the latest speed, about 17% per frame at 60 frames a second, so one uneven frame
    // does not decide the release speed.
    velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
  }
  prevPosition_ = c->anchoredPosition;
  havePrev_ = true;
  // Repeated each frame so the bars also follow a change in content or view size that came without
  // scrolling.
  SyncScrollbars();
}

}  // namespace Engine
