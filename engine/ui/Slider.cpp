/*
 * Implements a slider over a value range and a scroll bar over 0..1, both drawn by moving anchors
 * rather than by setting sizes. Values go in through one clamping setter per widget, which stores
 * the value, updates the anchors and, where asked, notifies listeners. Pointer input takes the
 * opposite path: a screen point becomes a position on the track, then a fraction, then a value.
 * Pressing the handle first records where it was grabbed, and later drags subtract that offset.
 */
#include "engine/ui/Slider.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"

namespace Engine {
namespace {

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Touches one axis only, so the anchors across the bar keep their authored values.
void SetAnchorsAlong(RectTransform* rt, int axis, float min, float max) {
  if (axis == 0) {
    rt->anchorMin.x = min;
    rt->anchorMax.x = max;
  } else {
    rt->anchorMin.y = min;
    rt->anchorMax.y = max;
  }
}

std::string FormatValue(float v) {
  char buf[32];
  // to_chars ignores the locale and writes no terminating zero, so the string is built from the
  // end pointer it returns.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void Slider::Awake() {
  Selectable::Awake();
  Set(value_, false);  // authored values come in any order: clamp once they are all in
}

float Slider::normalizedValue() const {
  // An empty range has no fraction; returning 0 avoids a division by zero.
  if (maxValue == minValue) return 0;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(v))); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // The ends are sorted because minValue may be the larger one, and a clamp needs them in order.
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, since minValue or maxValue may have moved and shifted
  // the fraction.
  UpdateVisuals();
  if (changed && notify) {
    InvokePersistentCalls(onValueChangedCalls, FormatValue(v), gameObject(), "onValueChanged");
    onValueChanged.Raise(v);
  }
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int ax = axis();
  if (RectTransform* fill = fillRect.get()) {
    // At n 0.25 a reversed fill spans 0.75 to 1 and the handle sits at 0.75.
    if (reversed()) SetAnchorsAlong(fill, ax, 1 - n, 1);
    else SetAnchorsAlong(fill, ax, 0, n);
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed() ? 1 - n : n;
    SetAnchorsAlong(handle, ax, at, at);
  }
}

// The handle's parent comes first because the handle's anchors are fractions of that rect, so a
// pointer fraction measured there puts the handle under the pointer.
RectTransform* Slider::ClickRect() const {
  if (RectTransform* h = handleRect.get(); h && h->parentRect()) return h->parentRect();
  if (RectTransform* f = fillRect.get(); f && f->parentRect()) return f->parentRect();
  return GetComponent<RectTransform>();
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  // Clears the offset of an earlier grab, which would otherwise shift a press on the bare track.
  offset_ = {};
  RectTransform* handle = handleRect.get();
  RectTransform* track = ClickRect();
  Vector2 local;
  if (handle && track && handle->ContainsScreenPoint(e.position) && track->ScreenPointToLocal(e.position, local)) {
    // Grabbed the handle: keep where on it, so it does not jump to the finger.
    Vector2 handleCentre = handle->localToParent().Apply(handle->rect().center());
    // Pressing at 62 with the centre at 60 keeps 2, so dragging to 82 puts the centre at 80. The
    // value does not change on the press itself.
    offset_ = local - handleCentre;
    return;
  }
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  // Checked on each drag event, so a slider switched off in mid-drag stops following.
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* track = ClickRect();
  Vector2 local;
  if (!track || !track->ScreenPointToLocal(e.position, local)) return;
  Rect r = track->rect();
  int ax = axis();
  float length = Along(r.size(), ax);
  if (length <= 0) return;
  // On a track from -100 to 100, a point at 50 gives 150 / 200 = 0.75, or 0.25 once reversed.
  float t = Mathf::Clamp01((Along(local - offset_, ax) - Along(r.min(), ax)) / length);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

// ---------------------------------------------------------------------------

void Scrollbar::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value_ = Mathf::Clamp01(v);
  UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping, so asking for 1.5 while already at 1 raises nothing.
  if (old != value_) onValueChanged.Raise(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  float v = reversed() ? 1 - value_ : value_;
  // The handle's low end travels only the space the handle leaves free. With size 0.4, a value of
  // 0.5 spans 0.3 to 0.7 and a value of 1 spans 0.6 to 1, never past the track.
  float min = v * (1 - size_);
  SetAnchorsAlong(handle, axis(), min, min + size_);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  grabOffset_ = 0;
  RectTransform* handle = handleRect.get();
  RectTransform* track = handle ? handle->parentRect() : nullptr;
  Vector2 local;
  if (!track || !track->ScreenPointToLocal(e.position, local)) return;
  if (handle->ContainsScreenPoint(e.position)) {
    grabOffset_ = Along(local - handle->localToParent().Apply(handle->rect().center()), axis());
    return;
  }
  // A press beside the handle acts as a drag to that point, which centres the handle there and
  // applies the button and interactable checks.
  OnDrag(e);
}

// Nothing is left to do here: OnPointerDown has already set grabOffset_.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  RectTransform* handle = handleRect.get();
  RectTransform* track = handle ? handle->parentRect() : nullptr;
  Vector2 local;
  if (!track || !track->ScreenPointToLocal(e.position, local)) return;
  Rect r = track->rect();
  int ax = axis();
  float length = Along(r.size(), ax);
  float travel = length * (1 - size_);
  // A handle as long as the track cannot move, so the value stays and the division below is
  // avoided.
  if (travel <= 0) return;
  // Where the handle's centre should be, as a fraction of its travel.
  float centre = Along(local, ax) - grabOffset_ - Along(r.min(), ax) - length * size_ * 0.5f;
  // Undoes the placement in UpdateVisuals. On a track of 200 with size 0.4 the travel is 120; a
  // pointer 100 along, less half the handle (40), gives 60 / 120 = 0.5.
  float t = Mathf::Clamp01(centre / travel);
  SetValue(reversed() ? 1 - t : t);
}

}  // namespace Engine
