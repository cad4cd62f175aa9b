#pragma once
// Canvases and the components that act on a whole subtree of one.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a UI tree. Overlay and screen-camera canvases cover the screen (the
// camera variant is drawn and hit-tested like an overlay: after the 3D scene, in
// sort order); a world-space canvas is placed by its Transform and projected with the
// camera the runner hands to the UI system (drawn only, not hit-tested).
// Canvases nested in another canvas are part of that canvas's tree; disabling a
// nested canvas hides its subtree.
class Canvas final : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;          // higher is drawn later and hit first
  bool overrideSorting = false;  // kept for authored nested canvases
  float planeDistance = 100;     // screen-camera canvases: kept, drawn as overlay
  float scaleFactor = 1;         // used when the object has no CanvasScaler

  // Canvas units to screen pixels: from the CanvasScaler when there is one.
  float ScaleFactor() const;
  // The canvas's own rect in its local space (screen / scale for screen canvases).
  Rect rootRect() const;
  // Canvas units -> screen pixels for screen canvases.
  Affine2 canvasToScreen() const;
  bool isRootCanvas() const;
  bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
  // Order of enabling, to keep equal sort orders stable.
  uint64_t sequence() const { return sequence_; }

  Canvas();
  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t sequence_ = 0;
};

// Scales a canvas with the screen. ScaleWithScreenSize with MatchWidthOrHeight
// blends in log space between matching the width (0) and the height (1):
//   scale = 2 ^ lerp(log2(screen.x / ref.x), log2(screen.y / ref.y), match)
// Expand takes the smaller of the two ratios (the whole reference stays visible),
// Shrink the larger.
class CanvasScaler final : public Behaviour {
 public:
  enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize (physical size has no DPI here: same)
  float referencePixelsPerUnit = 100;

  float ComputeScaleFactor(Vector2 screenSize) const;
};

// Fades and gates a subtree: alpha multiplies down the tree; interactable false
// makes the selectables below non-interactable; blocksRaycasts false lets pointers
// pass through the graphics below (an alpha of 0 alone still blocks).
// ignoreParentGroups starts a fresh chain here.
class CanvasGroup final : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips the drawing and the hit testing of its subtree to its rect (screen-aligned
// bounds of the rect when rotated).
class RectMask2D : public Behaviour {};

// Authored masks clip like RectMask2D; showMaskGraphic false hides the mask's own
// graphic (it still receives pointers).
class Mask final : public RectMask2D {
 public:
  bool showMaskGraphic = true;
};

}  // namespace Engine
