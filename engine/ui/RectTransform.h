#pragma once
// The rectangle of a UI object, beside its Transform. The rect is placed in the
// parent's rect by anchors (fractions of the parent), a pivot (fraction of its own
// size) and an offset:
//
//   anchor rect    = parent rect between anchorMin and anchorMax
//   size           = anchor rect size + sizeDelta
//   pivot position = the anchor rect's point at `pivot` + anchoredPosition
//
// The Transform's local scale (x, y) and rotation scale and turn the rect about its
// pivot, children included. The position of a UI object is anchoredPosition; the
// Transform's position is not used for UI objects.
//
// Every query is computed from the current values up the tree, so it is right at any
// time; the UI system keeps a per-frame copy for drawing and hit testing.
#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition;

  // Lower-left and upper-right corners relative to the anchor corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // Stretches across the whole parent with the given insets (all zero: fills it).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins the rect to one edge of the parent (what layout groups do to their children).
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // In its own local space (the pivot at the origin).
  Rect rect() const;
  // The point of the parent's local space that anchoredPosition is measured from.
  Vector2 anchorReference() const;
  // Own local space -> parent's local space.
  Affine2 localToParent() const;
  // Own local space -> canvas units of its root canvas.
  Affine2 localToCanvas() const;
  // Own local space -> screen pixels (overlay and screen-camera canvases).
  Affine2 localToScreen() const;
  // Bounds in screen pixels and in canvas units (axis-aligned, rotation included).
  Rect screenRect() const;
  Rect canvasRect() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  // Screen pixel -> own local space. False when the map is degenerate.
  bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // The root canvas above (or on) this object, or null.
  Canvas* rootCanvas() const;
  RectTransform* parentRect() const;
};

}  // namespace Engine
