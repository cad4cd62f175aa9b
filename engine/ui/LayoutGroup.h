#pragma once
// Automatic layout: groups that place their children, a fitter that sizes its own
// rect, and per-child layout hints. The UI pass runs them before it lays out rects:
// fitters bottom-up, groups top-down, then fitters once more (a grid's height depends
// on the width its parent gave it).
//
// Children are placed the way a typical engine UI does it: pinned to the parent's
// top-left corner, positions measured from the padding. Inactive children and those
// with LayoutElement.ignoreLayout are left alone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class RectTransform;

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void ApplyLayout() = 0;
  virtual bool sizesSelf() const { return false; }
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  template <class V>
  void VisitFields(V& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
};

// Hints for the group above; -1 leaves a value to the element itself.
class LayoutElement final : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Behaviour, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Size the group needs along an axis (0 horizontal, 1 vertical).
  virtual float PreferredSize(int axis) = 0;

 protected:
  // Active children that take part, in sibling order (reused buffer).
  const std::vector<RectTransform*>& Children();
  // Places a child along an axis: pos from the top-left inner corner, size optional.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);
  float StartOffset(int axis, float requiredSpace);
  Rect OwnRect() const;

 private:
  std::vector<RectTransform*> children_;
};

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis : int { Horizontal = 0, Vertical = 1 };
  enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  float PreferredSize(int axis) override;
  void ApplyLayout() override;

 private:
  void CellCounts(int n, int& columns, int& rows);
};

// Vertical and horizontal groups share the arithmetic, along their own axis.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  float PreferredSize(int axis) override;
  void ApplyLayout() override;

 protected:
  explicit LinearLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

 private:
  void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible);
  int mainAxis_;
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};
class HorizontalLayoutGroup final : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

// Sizes its own rect to what its content wants (a layout group on the same object,
// else its graphic: a text's measured size, an image's sprite size).
class ContentSizeFitter final : public Behaviour, public ILayoutController {
 public:
  enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void ApplyLayout() override;
  bool sizesSelf() const override { return true; }
};

namespace LayoutUtility {
float MinSize(RectTransform* rt, int axis);
float PreferredSize(RectTransform* rt, int axis);
float FlexibleSize(RectTransform* rt, int axis);
}  // namespace LayoutUtility

}  // namespace Engine
