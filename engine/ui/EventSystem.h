#pragma once
// Pointer input for the UI: hit testing and the pointer event flow.
//
// A press hits the top-most raycast target under it: canvases by sort order, then
// hierarchy order inside a canvas (children above their parent, later siblings
// above earlier ones), skipping graphics under a CanvasGroup that does not block
// raycasts, inactive objects and disabled graphics, and honouring clip masks.
// Events then go, as a typical engine UI sends them:
//   down   PointerDown to the first handler from the hit object upwards; if there
//          is none, the object that would take a click is still remembered
//   move   Enter/Exit along the hovered chain; past pixelDragThreshold BeginDrag,
//          then Drag, to the first drag handler; when that is not the pressed
//          object, the press is released (PointerUp) and will not click
//   up     PointerUp to the pressed object; PointerClick when the release is over
//          the same click handler; EndDrag when dragging
// Touches leave (Exit) when they lift; the mouse keeps hovering.
//
// Pointers are injected in screen pixels from the bottom-left, y up: the input layer
// feeds mouse (pointer -1) and touches (finger ids); tests call the same functions.
// Dispatch is immediate, on the caller's thread (the main thread).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class EventSystem {
 public:
  static EventSystem& Get();

  static void InjectPointerDown(Vector2 screen, int pointerId = -1, PointerButton button = PointerButton::Left);
  static void InjectPointerMove(Vector2 screen, int pointerId = -1);
  static void InjectPointerUp(Vector2 screen, int pointerId = -1, PointerButton button = PointerButton::Left);
  static void InjectScroll(Vector2 screen, Vector2 delta);
  // Down and up at one point.
  static void InjectClick(Vector2 screen, int pointerId = -1);

  // The top-most raycast target at a screen point (layout brought up to date).
  GameObject* Raycast(Vector2 screen);
  // Whether the pointer is over a raycast target of the UI (game input under the UI
  // can ignore it).
  bool IsPointerOverGameObject(int pointerId = -1) const;
  bool IsPointerDown(int pointerId) const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

  int pixelDragThreshold = 10;

  // Forgets every pointer and the selection without sending events (scene change).
  void Reset();

  // ---- dispatch ----
  // The first object from start upwards with an active handler of I.
  template <class I>
  static GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* go = start; go; go = Parent(go))
      if (HasHandler<I>(go)) return go;
    return nullptr;
  }
  template <class I>
  static bool HasHandler(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
      if (Usable(c.get()) && dynamic_cast<I*>(c.get())) return true;
    return false;
  }
  // Calls every active handler of I on target; true when there was one.
  template <class I, class F>
  bool Execute(GameObject* target, F&& call) {
    if (!target || !target->activeInHierarchy()) return false;
    bool any = false;
    // By index: a handler may add components.
    for (size_t i = 0; i < target->components().size(); ++i) {
      Component* c = target->components()[i].get();
      if (!Usable(c)) continue;
      if (I* h = dynamic_cast<I*>(c)) {
        call(*h);
        any = true;
      }
    }
    if (any) layoutDirty_ = true;
    return any;
  }
  template <class I, class F>
  GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = GetEventHandler<I>(start);
    if (target) Execute<I>(target, call);
    return target;
  }

 private:
  friend class UiSystem;
  struct PointerState {
    int id = 0;
    bool inUse = false;
    bool down = false;
    PointerEventData data;
    std::vector<Handle<GameObject>> hovered;
  };
  static bool Usable(Component* c);
  static GameObject* Parent(GameObject* go);
  PointerState& Acquire(int id);
  PointerState* Find(int id);
  const PointerState* Find(int id) const;
  void Down(Vector2 screen, int id, PointerButton button);
  void Move(Vector2 screen, int id);
  void Up(Vector2 screen, int id, PointerButton button);
  void Scroll(Vector2 screen, Vector2 delta);
  void ProcessDrag(PointerState& s);
  void Hover(PointerState& s, GameObject* target);
  GameObject* FreshRaycast(Vector2 screen, bool force);

  std::vector<PointerState> pointers_;
  Handle<GameObject> selected_;
  bool layoutDirty_ = true;
  int64_t layoutFrame_ = -1;
  double lastClickTime_ = -10;
  Vector2 lastClickPosition_;
};

}  // namespace Engine
