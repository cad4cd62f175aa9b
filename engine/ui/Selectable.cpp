/*
 * Derives one visual state from the interactable switches and the pointer and selection flags, and
 * tints a graphic to match. Pointer and selection events set a flag and call ApplyState at once;
 * LateUpdate catches changes that arrive without an event, such as a canvas group being switched
 * off. IsInteractable caches the groups up to the root, but reads their settings afresh on each
 * call. The button and the toggle build on this and act on left clicks only while interactable.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Stores disabled groups too, because IsInteractable checks enabled() on each call. The root and
// version are recorded first, so even the overflow result of -2 stays valid until the hierarchy
// changes.
void Selectable::FindGroups(const Transform* top) const {
  groupsTop_ = top;
  groupsVersion_ = top->hierarchyVersion();
  groupCount_ = 0;
  for (const Transform* t = transform(); t; t = t->parent())
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) {
      if (groupCount_ == kMaxGroups) {
        groupCount_ = -2;
        return;
      }
      groups_[groupCount_++] = g;
    }
}

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  const Transform* top = transform();
  while (const Transform* p = top->parent()) top = p;
  // The root is compared as well as its version, since moving under another root could meet an
  // equal version number there.
  if (top != groupsTop_ || top->hierarchyVersion() != groupsVersion_ || groupCount_ == -1) FindGroups(top);
  if (groupCount_ >= 0) {
    for (int i = 0; i < groupCount_; ++i) {
      const CanvasGroup* g = groups_[i];
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      // Tested after the group's own interactable flag: a group that ignores its parents can still
      // block, but nothing above it can.
      if (g->ignoreParentGroups) break;
    }
    return true;
  }
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Selectable::SetInteractable(bool value) {
  interactable = value;
  ApplyState();
}

// The order of the tests is the priority: a widget both selected and hovered shows Selected, and
// pressing it shows Pressed.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown_) return State::Pressed;
  if (selected_) return State::Selected;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  pointerDown_ = pointerInside_ = false;
  ApplyState();
}

void Selectable::OnDisable() {
  pointerDown_ = pointerInside_ = selected_ = false;
  // Together with the white tint below, this drops the old look, so the state is applied anew
  // after enabling.
  appliedOnce_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white());
}

void Selectable::LateUpdate() {
  // Only the state is compared; editing colors while the state stays the same shows no effect
  // until ApplyState next runs.
  if (currentState() != applied_ || !appliedOnce_) ApplyState();
}

void Selectable::ApplyState() {
  State s = currentState();
  // Recorded before the early returns, so LateUpdate does not come back every frame when there is
  // no tint or no graphic.
  applied_ = s;
  appliedOnce_ = true;
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  const Color* c = &colors.normalColor;
  switch (s) {
    case State::Highlighted: c = &colors.highlightedColor; break;
    case State::Pressed: c = &colors.pressedColor; break;
    case State::Selected: c = &colors.selectedColor; break;
    case State::Disabled: c = &colors.disabledColor; break;
    case State::Normal: break;
  }
  g->SetTint(*c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Set even while not interactable; currentState hides it behind Disabled until the widget
  // becomes interactable again.
  pointerDown_ = true;
  ApplyState();
}
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  ApplyState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState();
}
void Selectable::OnSelect() {
  selected_ = true;
  ApplyState();
}
void Selectable::OnDeselect() {
  selected_ = false;
  ApplyState();
}

// ---------------------------------------------------------------------------

void Button::Press() {
  if (!IsInteractable()) return;
  // Authored calls first, then the ones added in code.
  InvokePersistentCalls(onClickCalls, {}, gameObject(), "onClick");
  onClick.Raise();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

// ---------------------------------------------------------------------------

void Toggle::Awake() {
  // The base call fills in the default targetGraphic; the graphic is then matched to the stored
  // isOn_.
  Selectable::Awake();
  UpdateGraphic();
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  UpdateGraphic();
}

void Toggle::SetIsOn(bool value) {
  if (value == isOn_) return;
  // State and graphic change before the listeners run, so a listener that reads isOn() gets the
  // new value.
  SetIsOnWithoutNotify(value);
  InvokePersistentCalls(onValueChangedCalls, value ? "1" : "0", gameObject(), "onValueChanged");
  onValueChanged.Raise(value);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  // The check belongs here because SetIsOn has none: code can switch a toggle that the pointer
  // cannot.
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace Engine
