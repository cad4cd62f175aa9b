/*
 * Works out a canvas's scale, root rectangle and mapping to the screen, and reports canvases to
 * the UI system as they come and go. An enabled CanvasScaler on the same object overrides the
 * canvas's own factor, and both the rectangle and the mapping use the result.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

float Canvas::ScaleFactor() const {
  float s = scaleFactor;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    s = scaler->ComputeScaleFactor(UiSystem::Get().screenSize());
  // The floor keeps rootRect from dividing by 0, and the comparison also turns NaN into the floor
  // value.
  return s > 1e-4f ? s : 1e-4f;
}

Rect Canvas::rootRect() const {
  if (renderMode == RenderMode::WorldSpace) {
    const RectTransform* rt = GetComponent<RectTransform>();
    Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
    Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    // The origin is the pivot: size 200 x 100 with pivot (0, 1) gives x 0, y -100.
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
  }
  // A 1920 x 1080 screen at factor 2 is 960 x 540 canvas units, centred on the origin.
  Vector2 size = UiSystem::Get().screenSize() / ScaleFactor();
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Affine2 Canvas::canvasToScreen() const {
  float s = ScaleFactor();
  Vector2 screen = UiSystem::Get().screenSize();
  return Affine2::Translate(screen * 0.5f) * Affine2::Scale({s, s});
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, and a disabled canvas above still makes this one nested.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

// A canvas coming or going may make the canvases below it nested or root ones, and
// the UI system keeps plain pointers to the canvases it draws (a scene torn down
// destroys them without OnDisable): either way it looks again.
Canvas::Canvas() { UiSystem::CanvasesChanged(); }
Canvas::~Canvas() { UiSystem::CanvasesChanged(); }

void Canvas::OnEnable() {
  sequence_ = UiSystem::Get().NextCanvasSequence();
  UiSystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() { UiSystem::Get().RemoveCanvas(this); }

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float rx = screen.x / referenceResolution.x, ry = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::fmin(rx, ry);
    case ScreenMatchMode::Shrink: return std::fmax(rx, ry);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      float m = Mathf::Clamp01(matchWidthOrHeight);
      // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at m = 0.5 give 1,
      // where a plain average gives 1.25.
      return std::exp2(Mathf::LerpUnclamped(std::log2(rx), std::log2(ry), m));
    }
  }
}

}  // namespace Engine
