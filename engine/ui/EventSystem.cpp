/*
 * Turns injected pointer input into handler calls on UI objects. The static Inject functions
 * forward to one shared instance, where Down, Move, Up and Scroll find or create the pointer's
 * slot, raycast, and dispatch through Execute. The slot's PointerEventData carries the press from
 * Down to Up: Down records the pressed object and the drag target, ProcessDrag may cancel the
 * press, and Up reads what is left and clears it. Execute marks the layout dirty whenever a
 * handler ran, so the next raycast lays out again first.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

EventSystem& EventSystem::Get() { return UiSystem::Get().events(); }

void EventSystem::InjectPointerDown(Vector2 screen, int pointerId, PointerButton button) {
  Get().Down(screen, pointerId, button);
}
void EventSystem::InjectPointerMove(Vector2 screen, int pointerId) { Get().Move(screen, pointerId); }
void EventSystem::InjectPointerUp(Vector2 screen, int pointerId, PointerButton button) {
  Get().Up(screen, pointerId, button);
}
void EventSystem::InjectScroll(Vector2 screen, Vector2 delta) { Get().Scroll(screen, delta); }
void EventSystem::InjectClick(Vector2 screen, int pointerId) {
  InjectPointerDown(screen, pointerId);
  InjectPointerUp(screen, pointerId);
}

// Components that are not Behaviours have no enabled state to test, so they count as usable.
bool EventSystem::Usable(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return true;
}

GameObject* EventSystem::Parent(GameObject* go) {
  Transform* p = go->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

EventSystem::PointerState* EventSystem::Find(int id) {
  for (auto& p : pointers_)
    if (p.inUse && p.id == id) return &p;
  return nullptr;
}
const EventSystem::PointerState* EventSystem::Find(int id) const {
  for (auto& p : pointers_)
    if (p.inUse && p.id == id) return &p;
  return nullptr;
}

// Looks for the id's own slot first, then a free one, and grows the list last. A reused slot is
// wiped so that the new pointer inherits no press or hover from the old one.
EventSystem::PointerState& EventSystem::Acquire(int id) {
  if (PointerState* s = Find(id)) return *s;
  for (auto& p : pointers_)
    if (!p.inUse) {  // reuse a lifted finger's slot: new finger ids keep coming
      p.inUse = true;
      p.id = id;
      p.down = false;
      p.data = PointerEventData{};
      p.data.pointerId = id;
      p.hovered.clear();
      return p;
    }
  pointers_.emplace_back();
  PointerState& s = pointers_.back();
  s.inUse = true;
  s.id = id;
  s.data.pointerId = id;
  return s;
}

void EventSystem::Reset() {
  for (auto& p : pointers_) {
    p.inUse = false;
    p.down = false;
    p.hovered.clear();
    p.data = PointerEventData{};
  }
  selected_ = nullptr;
  // Makes the next move run a layout pass even within the same frame.
  layoutDirty_ = true;
}

GameObject* EventSystem::FreshRaycast(Vector2 screen, bool force) {
  UiSystem& ui = UiSystem::Get();
  // Presses always see the current layout; moves reuse this frame's pass unless a
  // handler has run since.
  if (force || layoutDirty_ || layoutFrame_ != Runtime::Get().clock().frameCount) ui.UpdateLayout();
  return ui.RaycastTop(screen);
}

GameObject* EventSystem::Raycast(Vector2 screen) { return FreshRaycast(screen, true); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerState* s = Find(pointerId);
  // Answers from the hit stored by the pointer's last event; no new raycast is made, so UI that
  // has moved since is not noticed.
  return s && s->data.hit;
}

bool EventSystem::IsPointerDown(int pointerId) const {
  const PointerState* s = Find(pointerId);
  return s && s->down;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_ == go) return;
  GameObject* old = selected_.get();
  // Stored before either callback runs: handlers already see the new selection, and a handler that
  // selects the same object again returns at the top instead of recursing.
  selected_ = go;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

// ---------------------------------------------------------------------------

void EventSystem::Hover(PointerState& s, GameObject* target) {
  PointerEventData& e = s.data;
  GameObject* current = e.pointerEnter.get();
  if (current == target) return;
  // Nearest object that stays hovered: the first ancestor of the old object that is
  // also an ancestor (or self) of the new one.
  GameObject* common = nullptr;
  if (target && current)
    for (GameObject* a = current; a && !common; a = Parent(a))
      for (GameObject* b = target; b; b = Parent(b))
        if (a == b) {
          common = a;
          break;
        }
  // Going from button A to button B in one panel, the panel is the common object: A gets Exit, B
  // gets Enter and the panel gets neither. With a null target there is no common object, so the
  // whole chain exits.
  for (GameObject* a = current; a && a != common; a = Parent(a)) {
    Execute<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    std::erase_if(s.hovered, [a](const Handle<GameObject>& h) { return h == a || !h; });
  }
  // Changed between the two loops, so Exit handlers still read the old object from the event and
  // Enter handlers the new one.
  e.pointerEnter = target;
  for (GameObject* b = target; b && b != common; b = Parent(b)) {
    Execute<IPointerEnterHandler>(b, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    s.hovered.push_back(b);
  }
}

void EventSystem::Down(Vector2 screen, int id, PointerButton button) {
  PointerState& s = Acquire(id);
  if (s.down) Up(s.data.position, id, s.data.button);  // a lost release: finish the old press first
  PointerEventData& e = s.data;
  e.button = button;
  e.delta = screen - e.position;
  e.position = screen;
  e.pressPosition = screen;
  e.eligibleForClick = true;
  e.dragging = false;
  // Reset before OnInitializePotentialDrag is sent below, so that a drag handler can switch the
  // threshold off for this press.
  e.useDragThreshold = true;
  e.scrollDelta = {};
  s.down = true;

  GameObject* hit = FreshRaycast(screen, true);
  e.hit = hit;
  Hover(s, hit);

  // A press elsewhere ends the selection (an input field loses focus).
  if (GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
  // Each press is compared with the one before it, not with the first of the series. With the
  // default threshold of 10, mouse presses at 1.0, 1.2 and 1.4 seconds less than 20 pixels apart
  // count 1, 2, 3.
  double now = Time::unscaledTimeAsDouble();
  if (pressed && now - lastClickTime_ < 0.3 && (screen - lastClickPosition_).magnitude() < pixelDragThreshold * 2.0f)
    ++e.clickCount;
  else e.clickCount = 1;
  lastClickTime_ = now;
  lastClickPosition_ = screen;
  e.pointerPress = pressed;
  e.rawPointerPress = hit;

  // Looked up separately from the pressed object, since the two may differ: a button can take the
  // press while a scroll view above it takes the drag.
  GameObject* drag = GetEventHandler<IDragHandler>(hit);
  e.pointerDrag = drag;
  if (drag)
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::ProcessDrag(PointerState& s) {
  PointerEventData& e = s.data;
  GameObject* drag = e.pointerDrag.get();
  if (!s.down || !drag) return;
  if (!e.dragging) {
    // With a threshold of 10, a pointer moved by (6, 8) from the press point has gone exactly 10
    // pixels and starts the drag.
    bool far = (e.position - e.pressPosition).magnitude() >= static_cast<float>(pixelDragThreshold);
    if (e.useDragThreshold && !far) return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
    // Dragging something else than what was pressed cancels the press: a drag
    // started on a button inside a scroll view scrolls instead of clicking.
    if (GameObject* pressed = e.pointerPress.get(); pressed && pressed != drag) {
      Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      e.eligibleForClick = false;
      e.pointerPress = nullptr;
      e.rawPointerPress = nullptr;
    }
  }
  // The handle is read again because the handlers called above may have destroyed the drag target.
  // The move that starts a drag also delivers its first OnDrag.
  if (e.dragging && e.pointerDrag) Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Move(Vector2 screen, int id) {
  PointerState* found = Find(id);
  if (!found && id >= 0) return;  // a touch moves only while it is down
  PointerState& s = found ? *found : Acquire(id);
  PointerEventData& e = s.data;
  e.delta = screen - e.position;
  // A still pointer over an object costs no raycast; one over nothing keeps looking, as UI may
  // have appeared under it.
  if (e.delta.sqrMagnitude() == 0 && e.pointerEnter) return;
  e.position = screen;
  GameObject* hit = FreshRaycast(screen, false);
  e.hit = hit;
  Hover(s, hit);
  ProcessDrag(s);
}

void EventSystem::Up(Vector2 screen, int id, PointerButton button) {
  PointerState* found = Find(id);
  if (!found || !found->down) return;
  PointerState& s = *found;
  PointerEventData& e = s.data;
  // A release at a new point counts as a last move, so a fast swipe without any move in between
  // still gets BeginDrag and Drag. It must run before down is cleared, because ProcessDrag ignores
  // lifted pointers.
  if (!(screen == e.position)) {
    e.delta = screen - e.position;
    e.position = screen;
    ProcessDrag(s);
  }
  e.button = button;
  s.down = false;
  GameObject* hit = FreshRaycast(screen, true);
  e.hit = hit;
  if (GameObject* pressed = e.pointerPress.get()) {
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // The handler is looked up again under the release point, so sliding off a button before
    // lifting gives it PointerUp but no click.
    if (e.eligibleForClick && pressed == GetEventHandler<IPointerClickHandler>(hit))
      Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (e.dragging && e.pointerDrag)
    Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.dragging = false;
  e.eligibleForClick = false;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  if (id >= 0) {
    // A lifted finger is gone: leave everything and free the slot.
    Hover(s, nullptr);
    s.hovered.clear();
    s.inUse = false;
  } else {
    Hover(s, hit);
  }
}

void EventSystem::Scroll(Vector2 screen, Vector2 delta) {
  // Scrolling belongs to the mouse pointer, whose slot is created here if no mouse event came
  // before.
  PointerState& s = Acquire(-1);
  PointerEventData& e = s.data;
  e.position = screen;
  e.scrollDelta = delta;
  GameObject* hit = FreshRaycast(screen, false);
  e.hit = hit;
  ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e); });
  // Cleared so that later events of the mouse do not carry this scroll.
  e.scrollDelta = {};
}

}  // namespace Engine
