#pragma once
// The UI's per-frame pass and its entry points for the runner.
//
// Each pass walks the active root canvases in draw order (world-space canvases
// first, then screen canvases by sort order, equal orders in the order they were
// enabled), runs layout groups and size fitters, and records every UI object with
// its rect, transform, group alpha, raycast blocking and clip rect. Drawing and hit
// testing read that record; its buffers are reused, so a steady frame allocates
// nothing. The pass runs in the engine frame's render phase, before pointer presses
// and before drawing.
//
// Most frames change nothing in the UI, so a pass first checks what its record was
// made from: the canvas list, each canvas tree's hierarchyVersion (children, active
// states, components, enabled switches), and the values the rects come from (rect
// transforms, local scale and rotation, canvas groups, masks, canvas scalers, the
// screen size). The tree is walked again only when its shape changed, the rects are
// recomputed only when a value changed, and layout groups run on every pass. The
// frame's own pass leaves out the values of world-space canvases, which only drawing
// reads: BuildMesh and UpdateLayout look at everything.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Canvas;
class UiFonts;
class CanvasGroup;
class CanvasScaler;
class Graphic;
class RectTransform;
class Behaviour;
class ILayoutController;

// Registers the UI components under their authored names ("UI.Canvas",
// "UI.RectTransform", "UI.Image", "UI.Text", "UI.Button", ...). Safe to call again.
void RegisterUiTypes();

struct UiNode {
  GameObject* go = nullptr;
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  int parent = -1;
  int canvas = 0;    // index into the pass's canvas list
  Rect rect;         // local space
  Affine2 toCanvas;  // local -> canvas units
  float alpha = 1;   // canvas groups multiplied down
  bool blocksRaycasts = true;
  bool drawGraphic = true;   // false under a mask that hides its own graphic
  bool groupOrMask = false;  // carries a CanvasGroup or a mask
  int clip = -1;             // index into clips(), -1 unclipped
};

class UiSystem final : public RuntimeService {
 public:
  // Created once by Engine::StartServices (or by a UI-only test), with its fonts and
  // event system; Get() before that is a programming error.
  static UiSystem& Install();
  static UiSystem& Get() {
    if (!instance_) detail::MissingService("UiSystem");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }
  ~UiSystem() override;
  UiFonts& fonts() { return *fonts_; }

  // The UI's screen in pixels: Application::screenWidth/Height, which the runner
  // keeps equal to the viewport the UI is drawn in.
  Vector2 screenSize() const;
  void SetScreenSize(int width, int height);

  // For world-space canvases: the camera's view-projection; without one they are not drawn.
  void SetWorldCamera(const Matrix4x4& viewProjection);
  void ClearWorldCamera() { hasWorldCamera_ = false; }

  // Brings the whole record up to date.
  void UpdateLayout() { Pass(true); }
  const std::vector<UiNode>& nodes() const { return nodes_; }
  const std::vector<Rect>& clips() const { return clips_; }
  Affine2 NodeToScreen(const UiNode& node) const;
  // Top-most raycast target at a screen point, from the last layout pass.
  GameObject* RaycastTop(Vector2 screen) const;
  // Lays out and builds the geometry of every visible canvas, in draw order.
  const UiMesh& BuildMesh();

  EventSystem& events() { return events_; }

  // ---- used by the UI's own classes ----
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  uint64_t NextCanvasSequence() { return ++canvasSequence_; }
  // A canvas came or went (also from its destructor, which may outlive the system).
  static void CanvasesChanged() { ++canvasEpoch_; }

  void Render() override;
  void BeforeSceneUnload() override;

 private:
  UiSystem();
  static inline UiSystem* instance_ = nullptr;
  std::unique_ptr<UiFonts> fonts_;
  struct CanvasPass {
    Canvas* canvas;
    Affine2 toScreen;
    bool world;
    bool visible;
    Matrix4x4 canvasToClip;
  };
  // What a canvas of canvases_ looked like when order_ was made. Whether it is a
  // root canvas follows from the objects above it (canvases coming and going bump
  // canvasEpoch_), so those are kept too, nearest first.
  static constexpr int kWatchedAncestors = 8;
  struct CanvasWatch {
    Canvas* canvas;
    uint64_t ownVersion;  // hierarchyVersion of its own subtree
    const Transform* ancestors[kWatchedAncestors];
    int ancestorCount;  // -1: deeper than kWatchedAncestors, asked every pass
    bool drawn;         // active, enabled and a root canvas: in order_
    bool screenSpace;
    int sortingOrder;
  };
  static void WatchAncestors(CanvasWatch& w);
  static bool SameAncestors(const CanvasWatch& w);
  // What a pass's rect values came from, per canvas, node and group; compared
  // byte for byte, so they are laid out without padding.
  struct CanvasInputs {
    const CanvasScaler* scaler;
    float scaleFactor;
    int scalerEnabled;
    int scaleMode, matchMode;
    Vector2 referenceResolution;
    float matchWidthOrHeight, scalerFactor;
  };
  struct RectInputs {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector3 scale;
    Quaternion rotation;
  };
  struct RectWatch {
    const RectTransform* rt;
    const Transform* turned;  // its transform, null for a canvas's own rect
    RectInputs was;
  };
  struct GroupInputs {
    Behaviour* component;
    bool enabled;
    bool blocksRaycasts, ignoreParentGroups, showMaskGraphic;
    float alpha;
  };
  // worldValues false: world-space canvases' rects may be left as they were.
  void Pass(bool worldValues);
  bool ShapeChanged();
  bool ValuesChanged(bool worldValues) const;
  void RebuildOrder();
  void CollectCanvas(Canvas* canvas, int canvasIndex);
  void RunLayoutControllers();
  void ComputeRects();
  void RecordInputs();
  static CanvasInputs InputsOf(const Canvas& canvas, const CanvasScaler* scaler);
  static RectInputs InputsOf(const RectTransform& rt, const Transform* turned);
  static bool Unchanged(const RectWatch& w);
  static GroupInputs InputsOf(Behaviour* component);

  static inline uint64_t canvasEpoch_ = 0;
  uint64_t builtEpoch_ = ~uint64_t{0};
  std::vector<CanvasWatch> watches_;
  std::vector<CanvasInputs> canvasInputs_;  // per pass
  std::vector<RectWatch> rectWatches_;      // per node with a rect transform
  std::vector<Behaviour*> groups_;  // canvas groups and masks, in node order
  std::vector<GroupInputs> groupInputs_;
  // World-space canvases come first in the draw order, so their share of passes_,
  // rectWatches_ and groups_ is a prefix of each.
  size_t worldPasses_ = 0, worldRectWatches_ = 0, worldGroups_ = 0;
  Vector2 builtScreen_{-1, -1};
  bool recordValid_ = false;

  std::vector<Handle<Canvas>> canvases_;
  std::vector<Canvas*> order_;
  std::vector<CanvasPass> passes_;
  std::vector<UiNode> nodes_;
  std::vector<Rect> clips_;
  std::vector<std::pair<Transform*, int>> stack_;
  std::vector<ILayoutController*> controllers_;  // enabled layout groups and fitters, pre-order
  UiMesh mesh_;
  EventSystem events_;
  Matrix4x4 worldViewProjection_;
  bool hasWorldCamera_ = false;
  uint64_t canvasSequence_ = 0;
};

}  // namespace Engine
