#pragma once
// A scroll view: dragging moves the content rect inside the viewport. Clamped keeps
// the content's edges at the viewport's; Elastic lets it overshoot and springs back;
// released content glides on with inertia. Linked scroll bars show and set the
// position. The viewport (or the scroll rect itself) should carry a RectMask2D or
// Mask so content outside is neither drawn nor pressed.
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Scrollbar;

class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
 public:
  enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // defaults to its own rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity left after one second
  float scrollSensitivity = 1;
  Handle<Scrollbar> horizontalScrollbar;
  Handle<Scrollbar> verticalScrollbar;
  Event<Vector2> onValueChanged;

  // 0..1 per axis: (0, 0) shows the bottom-left end of the content, (0, 1) its top.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);
  void SetVerticalNormalizedPosition(float v);
  void SetHorizontalNormalizedPosition(float v);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  // Content and view bounds in the view's local space; content no bigger than the
  // view is padded to the view's size around its pivot.
  bool Bounds(Rect& contentBounds, Rect& viewBounds) const;
  Vector2 Offset(Vector2 delta) const;  // how far the content is outside, after moving by delta
  void SetContentPosition(Vector2 position);
  void SyncScrollbars();
  void OnScrollbarH(float v);
  void OnScrollbarV(float v);

  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 velocity_;
  Vector2 prevPosition_;
  bool havePrev_ = false;
  EventToken hToken_ = 0, vToken_ = 0;
  Scrollbar* hBar_ = nullptr;  // only to unsubscribe from what was subscribed
  Scrollbar* vBar_ = nullptr;
  bool syncing_ = false;
};

}  // namespace Engine
