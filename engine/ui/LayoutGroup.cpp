/*
 * Works out sizes and positions for the children of grid and linear groups, and the size of a
 * fitter's own rect. LayoutUtility tells what an object wants along an axis; linear groups and
 * fitters ask it, and it may ask a group on that object in turn, so nested groups are measured
 * recursively. ApplyLayout in the groups collects the children that take part and writes each
 * result through SetChildAlongAxis. Axis 0 is x and axis 1 is y, and y distances count down from
 * the top until they are written.
 */
#include "engine/ui/LayoutGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// A disabled element counts as absent, so its hints and its ignoreLayout have no effect.
LayoutElement* ElementOf(RectTransform* rt) {
  auto* e = rt->GetComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

namespace LayoutUtility {

// Only a LayoutElement can supply a minimum; groups and graphics are not asked, and a negative
// hint gives 0.
float MinSize(RectTransform* rt, int axis) {
  if (LayoutElement* e = ElementOf(rt)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

// The first source that answers ends the search: hint, then enabled group, then enabled graphic.
// The minimum is a floor for all of them, so a preferred width of 50 with a minimum of 80 gives
// 80.
float PreferredSize(RectTransform* rt, int axis) {
  float best = MinSize(rt, axis);
  if (LayoutElement* e = ElementOf(rt)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return std::fmax(best, v);
  }
  if (auto* g = rt->GetComponent<LayoutGroup>(); g && g->enabled()) return std::fmax(best, g->PreferredSize(axis));
  if (auto* gr = rt->GetComponent<Graphic>(); gr && gr->enabled())
    return std::fmax(best, Axis(gr->PreferredSize(), axis));
  return best;
}

float FlexibleSize(RectTransform* rt, int axis) {
  if (LayoutElement* e = ElementOf(rt)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

}  // namespace LayoutUtility

// ---------------------------------------------------------------------------

const std::vector<RectTransform*>& LayoutGroup::Children() {
  // The same vector is refilled on each call, so calling this again on the same group disturbs a
  // loop still running over the result. Nested groups do not clash, since each has its own buffer.
  children_.clear();
  for (Transform* t : transform()->children()) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) continue;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    if (LayoutElement* e = ElementOf(rt); e && e->ignoreLayout) continue;
    children_.push_back(rt);
  }
  return children_;
}

Rect LayoutGroup::OwnRect() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->rect() : Rect{};
}

// A negative size keeps the child's current sizeDelta. The pivot decides how far the anchored
// position lies from the child's edge: with pos 10, size 100 and pivot 0.5, x becomes 60 and y
// becomes -60.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (size < 0) size = axis == 0 ? child->sizeDelta.x : child->sizeDelta.y;
  // Pinned to the top-left corner: x grows right from the left edge, y down from the top.
  if (axis == 0) {
    child->anchorMin.x = child->anchorMax.x = 0;
    child->sizeDelta.x = size;
    child->anchoredPosition.x = pos + size * child->pivot.x;
  } else {
    child->anchorMin.y = child->anchorMax.y = 1;
    child->sizeDelta.y = size;
    child->anchoredPosition.y = -pos - size * (1 - child->pivot.y);
  }
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) {
  Rect r = OwnRect();
  float available = (axis == 0 ? r.width : r.height);
  float inner = requiredSpace + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float surplus = available - inner;
  Vector2 f = AnchorFraction(childAlignment);
  // Along y the alignment counts from the top.
  float alignment = axis == 0 ? f.x : 1 - f.y;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

// ---------------------------------------------------------------------------

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) {
  Rect r = OwnRect();
  if (constraint == Constraint::FixedColumnCount) {
    columns = std::max(1, constraintCount);
    // Rounds up, so 7 children in 3 columns take 3 rows.
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    columns = (n + rows - 1) / rows;
  } else {
    // One extra spacing is added because a row of cells has one gap fewer than it has cells: 320
    // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small addition keeps float
    // rounding from losing a column that fits exactly.
    float w = r.width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f;
    float h = r.height - static_cast<float>(padding.vertical()) + spacing.y + 0.001f;
    // A cell plus spacing of zero or less cannot be divided by, so all children go on one line.
    // Otherwise at least one cell is placed, even if it does not fit.
    columns = cellSize.x + spacing.x <= 0 ? n : std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x))));
    rows = cellSize.y + spacing.y <= 0 ? n : std::max(1, static_cast<int>(std::floor(h / (cellSize.y + spacing.y))));
    // Only the count along the start axis comes from the rect; the other follows from the number
    // of children, so extra cells overflow and none is dropped.
    if (startAxis == Axis::Horizontal) rows = (n + columns - 1) / std::max(1, columns);
    else columns = (n + rows - 1) / std::max(1, rows);
  }
  columns = std::max(0, std::min(columns, std::max(n, 1)));
  rows = std::max(0, rows);
}

float GridLayoutGroup::PreferredSize(int axis) {
  int n = static_cast<int>(Children().size());
  int columns = 0, rows = 0;
  CellCounts(n, columns, rows);
  if (axis == 0) {
    // A flexible grid asks for a roughly square shape instead of reading its current width: 10
    // children give 4 columns.
    int c =
        constraint == Constraint::Flexible ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))) : columns;
    return static_cast<float>(padding.horizontal()) + static_cast<float>(c) * cellSize.x +
           static_cast<float>(std::max(0, c - 1)) * spacing.x;
  }
  return static_cast<float>(padding.vertical()) + static_cast<float>(rows) * cellSize.y +
         static_cast<float>(std::max(0, rows - 1)) * spacing.y;
}

void GridLayoutGroup::ApplyLayout() {
  const auto& kids = Children();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int columns = 0, rows = 0;
  CellCounts(n, columns, rows);
  int cellsX = std::max(1, std::min(columns, n)), cellsY = std::max(1, rows);
  Vector2 required{static_cast<float>(cellsX) * cellSize.x + static_cast<float>(cellsX - 1) * spacing.x,
                   static_cast<float>(cellsY) * cellSize.y + static_cast<float>(cellsY - 1) * spacing.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  // Relies on the numeric order of Corner: the remainder marks the right side and the quotient the
  // lower side, so LowerRight (3) gives 1 and 1.
  int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == Axis::Horizontal) {
      x = i % cellsX;
      y = i / cellsX;
    } else {
      x = i / cellsY;
      y = i % cellsY;
    }
    // Mirrors the index to start from the far side: with 3 columns, column 0 becomes 2.
    if (cornerX == 1) x = cellsX - 1 - x;
    if (cornerY == 1) y = cellsY - 1 - y;
    SetChildAlongAxis(kids[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x),
                      cellSize.x);
    SetChildAlongAxis(kids[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y),
                      cellSize.y);
  }
}

// ---------------------------------------------------------------------------

void LinearLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) {
  // A child whose size is not controlled reports its sizeDelta as both minimum and preferred.
  // Force expand raises the weight to at least 1, so a hint of 3 stays 3.
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (control) {
    min = LayoutUtility::MinSize(child, axis);
    preferred = LayoutUtility::PreferredSize(child, axis);
    flexible = LayoutUtility::FlexibleSize(child, axis);
  } else {
    min = preferred = axis == 0 ? child->sizeDelta.x : child->sizeDelta.y;
    flexible = 0;
  }
  if (expand) flexible = std::fmax(flexible, 1);
}

float LinearLayoutGroup::PreferredSize(int axis) {
  const auto& kids = Children();
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float total = 0;
  for (RectTransform* c : kids) {
    float mn, pref, flex;
    ChildSizes(c, axis, mn, pref, flex);
    if (axis == mainAxis_) total += pref;
    else total = std::fmax(total, pref);
  }
  // The check for an empty list matters because size() is unsigned and subtracting 1 from zero
  // would wrap round.
  if (axis == mainAxis_ && !kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
  return total + pad;
}

void LinearLayoutGroup::ApplyLayout() {
  const auto& kids = Children();
  if (kids.empty()) return;
  Rect r = OwnRect();
  for (int axis = 0; axis < 2; ++axis) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float size = axis == 0 ? r.width : r.height;
    float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    Vector2 f = AnchorFraction(childAlignment);
    float alignment = axis == 0 ? f.x : 1 - f.y;
    if (axis != mainAxis_) {
      // Across: each child on its own, fitted to the inner size.
      for (RectTransform* c : kids) {
        float mn, pref, flex;
        ChildSizes(c, axis, mn, pref, flex);
        // A flexible child fills the inner size, any other takes its preferred size up to that
        // limit. The minimum wins in both cases: with inner 200 and preferred 300 the child gets
        // 200, but 250 if that is its minimum.
        float childSize = control ? (flex > 0 ? std::fmax(mn, inner) : std::fmax(mn, std::fmin(inner, pref)))
                                  : (axis == 0 ? c->sizeDelta.x : c->sizeDelta.y);
        float start = static_cast<float>(axis == 0 ? padding.left : padding.top) + (inner - childSize) * alignment;
        if (control) SetChildAlongAxis(c, axis, start, childSize);
        else SetChildAlongAxis(c, axis, start);
      }
      continue;
    }
    // Along: preferred sizes, with the surplus shared by flexible weight.
    float totalPreferred = spacing * static_cast<float>(kids.size() - 1), totalFlexible = 0;
    for (RectTransform* c : kids) {
      float mn, pref, flex;
      ChildSizes(c, axis, mn, pref, flex);
      totalPreferred += pref;
      totalFlexible += flex;
    }
    // Never negative, so children are not shrunk below their preferred size and run past the end
    // when space is short.
    float surplus = std::fmax(0.0f, inner - totalPreferred);
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    // With any flexible weight the surplus goes to the children, leaving nothing for the alignment
    // to shift.
    if (totalFlexible <= 0) pos += surplus * alignment;
    for (RectTransform* c : kids) {
      float mn, pref, flex;
      ChildSizes(c, axis, mn, pref, flex);
      // With a surplus of 200, two children preferring 100 with weights 1 and 3 get 150 and 250.
      float childSize = pref + (totalFlexible > 0 ? surplus * flex / totalFlexible : 0);
      if (control) {
        SetChildAlongAxis(c, axis, pos, childSize);
      } else {
        float own = axis == 0 ? c->sizeDelta.x : c->sizeDelta.y;
        // The child keeps its own size and is aligned within its slot: 100 in a slot of 150 at 0.5
        // moves in by 25. The next child still starts after the whole slot.
        SetChildAlongAxis(c, axis, pos + (childSize - own) * alignment);
      }
      pos += childSize + spacing;
    }
  }
}

// ---------------------------------------------------------------------------

void ContentSizeFitter::ApplyLayout() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    // In MinSize mode an object without a LayoutElement minimum is sized to 0.
    float size = mode == FitMode::MinSize ? LayoutUtility::MinSize(rt, axis) : LayoutUtility::PreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  }
}

}  // namespace Engine
