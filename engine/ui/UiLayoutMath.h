#pragma once
// The rect arithmetic shared by RectTransform's live queries and the UI system's
// per-frame pass. Objects without a RectTransform inside a UI tree are transparent:
// they take their parent's rect and add no offset.
#include "engine/core/Transform.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Canvas;
class RectTransform;

namespace UiLayoutMath {

Rect LocalRect(const RectTransform& rt, const Rect& parent);
Vector2 AnchorReference(const RectTransform& rt, const Rect& parent);
// Own local space -> parent's local space, with the Transform's local scale and rotation.
Affine2 LocalToParent(const RectTransform& rt, const Rect& parent);
// The rect children of t are laid out in (t's own rect, or what t passes through).
Rect FrameRect(const Transform* t);
// The rect t's element is laid out in.
Rect ParentRect(const Transform* t);
// t's local space -> canvas units.
Affine2 ToCanvas(const Transform* t);
Canvas* RootCanvas(const Transform* t);
// The screen in canvas units when no canvas is above.
Rect ScreenRect();

}  // namespace UiLayoutMath
}  // namespace Engine
