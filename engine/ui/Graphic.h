#pragma once
// Things the UI draws and hit-tests: Graphic and the Image.
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  // Whether pointers can hit it. An invisible graphic (alpha 0) still blocks.
  bool raycastTarget = true;

  // Selectable transitions tint on top of color, so game code keeps its own colour.
  void SetTint(const Color& c) { tint_ = c; }
  const Color& tint() const { return tint_; }
  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  // For layout groups and size fitters; zero when it has no natural size.
  virtual Vector2 PreferredSize() const { return {}; }
  // Adds its geometry in its local space; drawColor already holds the tint and the
  // canvas group alpha.
  virtual void Populate(UiMeshBuilder& builder, const Rect& rect, const Color& drawColor) = 0;

 private:
  Color tint_ = Color::white();
};

class Image final : public Graphic {
 public:
  enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
  // Radial90 BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3;
  // Radial180 and Radial360 Bottom 0, Left 1, Top 2, Right 3.

  SpritePtr sprite;  // none: a plain colour rectangle
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;  // sliced: draw the middle patch
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;

  // Sizes the rect to the sprite's pixels.
  void SetNativeSize();
  Vector2 PreferredSize() const override;
  void Populate(UiMeshBuilder& builder, const Rect& rect, const Color& drawColor) override;
};

// The geometry of an image, apart from the component so it can be tested as such.
struct ImageShape {
  Rect rect;
  const Sprite* sprite = nullptr;
  Image::Type type = Image::Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  Image::FillMethod fillMethod = Image::FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
};
void BuildImageGeometry(const ImageShape& shape, uint32_t color, UiMeshBuilder& builder);

}  // namespace Engine
