#pragma once
// Widgets that react to the pointer: the shared interactable state and colour tint,
// the button and the toggle.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Graphic;
class CanvasGroup;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.961f, 0.961f, 0.961f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // kept for authored files; tints change at once
  template <class V>
  void VisitFields(V& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
    v("fadeDuration", fadeDuration);
  }
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Handle<Graphic> targetGraphic;  // defaults to the graphic on the same object
  ColorBlock colors;

  // Its own switch, every CanvasGroup above it, and active and enabled.
  bool IsInteractable() const;
  void SetInteractable(bool value);
  State currentState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Follows interactable changes made by game code or canvas groups.
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void ApplyState();
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;

 private:
  // The canvas groups on it and above it, nearest first, as of groupsVersion_ of the
  // hierarchy's root: state is asked for every frame, the hierarchy rarely changes.
  static constexpr int kMaxGroups = 4;
  void FindGroups(const Transform* top) const;
  mutable const CanvasGroup* groups_[kMaxGroups] = {};
  mutable int groupCount_ = -1;  // -1: not found yet; -2: more than kMaxGroups, walk each time
  mutable const Transform* groupsTop_ = nullptr;
  mutable uint64_t groupsVersion_ = 0;
  State applied_ = State::Normal;
  bool appliedOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  std::vector<PersistentCall> onClickCalls;  // authored as "onClick"

  // A click from code, as a tap would do it: nothing while not interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Handle<Graphic> graphic;  // shown while on
  Event<bool> onValueChanged;
  std::vector<PersistentCall> onValueChangedCalls;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void Awake() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  friend void RegisterUiTypes();
  void UpdateGraphic();
  bool isOn_ = true;
};

}  // namespace Engine
