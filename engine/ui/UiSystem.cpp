#include "engine/ui/UiSystem.h"

#include <cmath>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiLayoutMath.h"

namespace Engine {
namespace {

// What a component is to the UI pass, worked out once per concrete type: the pass
// looks at every component of every UI object each frame, and a type check is far
// cheaper than the casts it saves.
enum Kind : uint8_t { kRect = 1, kGraphic = 2, kCanvas = 4, kLayout = 8, kGroup = 16, kMask = 32 };

uint8_t KindOf(const Component* c) {
  static std::vector<std::pair<const std::type_info*, uint8_t>> kinds;
  const std::type_info* type = &typeid(*c);
  for (auto& k : kinds)
    if (k.first == type) return k.second;
  uint8_t bits = 0;
  if (dynamic_cast<const RectTransform*>(c)) bits |= kRect;
  if (dynamic_cast<const Graphic*>(c)) bits |= kGraphic;
  if (dynamic_cast<const Canvas*>(c)) bits |= kCanvas;
  if (dynamic_cast<const ILayoutController*>(c) && dynamic_cast<const Behaviour*>(c)) bits |= kLayout;
  if (dynamic_cast<const CanvasGroup*>(c)) bits |= kGroup;
  if (dynamic_cast<const RectMask2D*>(c)) bits |= kMask;
  kinds.push_back({type, bits});
  return bits;
}

}  // namespace

UiSystem& UiSystem::Install() {
  if (!instance_) {
    instance_ = &Runtime::Get().OwnService(std::unique_ptr<UiSystem>(new UiSystem()));
    static UiInput receiver;
    Input::SetReceiver(&receiver);
  }
  return *instance_;
}

UiSystem::UiSystem() : fonts_(new UiFonts()) {}
UiSystem::~UiSystem() = default;

Vector2 UiSystem::screenSize() const {
  return {static_cast<float>(std::max(1, Application::screenWidth)),
          static_cast<float>(std::max(1, Application::screenHeight))};
}

void UiSystem::SetScreenSize(int width, int height) {
  Application::screenWidth = std::max(1, width);
  Application::screenHeight = std::max(1, height);
}

void UiSystem::SetWorldCamera(const Matrix4x4& viewProjection) {
  worldViewProjection_ = viewProjection;
  hasWorldCamera_ = true;
}

void UiSystem::AddCanvas(Canvas* canvas) {
  for (auto& h : canvases_)
    if (h == canvas) return;
  canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return h == canvas || !h; });
}

void UiSystem::Render() { UpdateLayout(); }

void UiSystem::BeforeSceneUnload() { events_.Reset(); }

// ---------------------------------------------------------------------------

void UiSystem::UpdateLayout() {
  // Draw order of canvases: world-space first, then by sort order, then by enabling.
  order_.clear();
  for (auto& h : canvases_)
    if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) order_.push_back(c);
  auto before = [](const Canvas* a, const Canvas* b) {
    int wa = a->isScreenSpace(), wb = b->isScreenSpace();
    if (wa != wb) return wa < wb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sequence() < b->sequence();
  };
  for (size_t i = 1; i < order_.size(); ++i)  // insertion sort: few canvases, no allocation
    for (size_t j = i; j > 0 && before(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);

  nodes_.clear();
  clips_.clear();
  passes_.clear();
  controllers_.clear();
  for (size_t i = 0; i < order_.size(); ++i) CollectCanvas(order_[i], static_cast<int>(i));
  RunLayoutControllers();

  for (CanvasPass& pass : passes_) {
    pass.world = !pass.canvas->isScreenSpace();
    pass.toScreen = pass.canvas->canvasToScreen();
    pass.visible = true;
    if (pass.world) {
      pass.canvasToClip = worldViewProjection_ * pass.canvas->transform()->localToWorldMatrix();
      // Behind the camera (or no camera): not drawn.
      const Matrix4x4& m = pass.canvasToClip;
      pass.visible = hasWorldCamera_ && m.at(3, 3) > 1e-4f;
    }
  }

  // Rects and transforms, parents before children.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    UiNode& n = nodes_[i];
    const CanvasPass& pass = passes_[static_cast<size_t>(n.canvas)];
    float parentAlpha = 1;
    bool parentBlocks = true;
    int parentClip = -1;
    if (n.parent < 0) {
      n.rect = pass.canvas->rootRect();
      n.toCanvas = {};
    } else {
      const UiNode& p = nodes_[static_cast<size_t>(n.parent)];
      parentAlpha = p.alpha;
      parentBlocks = p.blocksRaycasts;
      parentClip = p.clip;
      if (n.rt) {
        n.rect = UiLayoutMath::LocalRect(*n.rt, p.rect);
        n.toCanvas = p.toCanvas * UiLayoutMath::LocalToParent(*n.rt, p.rect);
      } else {
        n.rect = p.rect;
        n.toCanvas = p.toCanvas;
      }
    }
    n.alpha = parentAlpha;
    n.blocksRaycasts = parentBlocks;
    n.clip = parentClip;
    bool masked = false;
    if (!n.groupOrMask) continue;
    for (auto& c : n.go->components()) {
      Component* comp = c.get();
      uint8_t kind = KindOf(comp);
      if (!(kind & (kGroup | kMask))) continue;
      if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled()) {
        n.alpha = (g->ignoreParentGroups ? 1.0f : n.alpha) * Mathf::Clamp01(g->alpha);
        n.blocksRaycasts = (g->ignoreParentGroups ? true : n.blocksRaycasts) && g->blocksRaycasts;
      } else if (auto* m = dynamic_cast<RectMask2D*>(comp); m && m->enabled()) {
        masked = true;
        if (auto* mask = dynamic_cast<Mask*>(comp); mask && !mask->showMaskGraphic) n.drawGraphic = false;
      }
    }
    if (masked && !pass.world) {
      Affine2 m = pass.toScreen * n.toCanvas;
      Vector2 a = m.Apply(n.rect.min()), b = m.Apply(n.rect.max());
      Vector2 c = m.Apply({n.rect.x, n.rect.yMax()}), d = m.Apply({n.rect.xMax(), n.rect.y});
      Rect r = Rect::MinMax(
          {std::fmin(std::fmin(a.x, b.x), std::fmin(c.x, d.x)), std::fmin(std::fmin(a.y, b.y), std::fmin(c.y, d.y))},
          {std::fmax(std::fmax(a.x, b.x), std::fmax(c.x, d.x)), std::fmax(std::fmax(a.y, b.y), std::fmax(c.y, d.y))});
      if (parentClip >= 0) r = r.Intersect(clips_[static_cast<size_t>(parentClip)]);
      n.clip = static_cast<int>(clips_.size());
      clips_.push_back(r);
    }
  }
  events_.layoutDirty_ = false;
  events_.layoutFrame_ = Runtime::Get().clock().frameCount;
}

void UiSystem::CollectCanvas(Canvas* canvas, int canvasIndex) {
  passes_.push_back({canvas, {}, false, true, {}});
  stack_.clear();
  stack_.push_back({canvas->transform(), -1});
  while (!stack_.empty()) {
    auto [t, parent] = stack_.back();
    stack_.pop_back();
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) continue;
    UiNode n;
    n.go = go;
    n.parent = parent;
    n.canvas = canvasIndex;
    bool hidden = false;
    for (auto& c : go->components()) {
      Component* comp = c.get();
      uint8_t kind = KindOf(comp);
      if (!kind) continue;
      if ((kind & kRect) && !n.rt) n.rt = static_cast<RectTransform*>(comp);
      if ((kind & kGraphic) && !n.graphic) n.graphic = dynamic_cast<Graphic*>(comp);
      if ((kind & kCanvas) && parent >= 0 && !static_cast<Canvas*>(comp)->enabled()) hidden = true;
      if (kind & kLayout)
        if (auto* b = dynamic_cast<Behaviour*>(comp); b->enabled()) controllers_.push_back(b);
      if (kind & (kGroup | kMask)) n.groupOrMask = true;
    }
    if (hidden) continue;
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    const auto& children = t->children();
    for (size_t i = children.size(); i-- > 0;) stack_.push_back({children[i], index});
  }
}

void UiSystem::RunLayoutControllers() {
  if (controllers_.empty()) return;
  auto fit = [&] {
    for (size_t i = controllers_.size(); i-- > 0;)
      if (auto* lc = dynamic_cast<ILayoutController*>(controllers_[i]); lc && lc->sizesSelf()) lc->ApplyLayout();
  };
  fit();
  for (Behaviour* b : controllers_)
    if (auto* lc = dynamic_cast<ILayoutController*>(b); lc && !lc->sizesSelf()) lc->ApplyLayout();
  fit();
}

Affine2 UiSystem::NodeToScreen(const UiNode& node) const {
  return passes_[static_cast<size_t>(node.canvas)].toScreen * node.toCanvas;
}

GameObject* UiSystem::RaycastTop(Vector2 screen) const {
  for (size_t i = nodes_.size(); i-- > 0;) {
    const UiNode& n = nodes_[i];
    if (!n.graphic || !n.blocksRaycasts || !n.graphic->raycastTarget || !n.graphic->enabled()) continue;
    const CanvasPass& pass = passes_[static_cast<size_t>(n.canvas)];
    if (pass.world) continue;
    if (n.clip >= 0 && !clips_[static_cast<size_t>(n.clip)].Contains(screen)) continue;
    Affine2 m = pass.toScreen * n.toCanvas;
    if (std::fabs(m.Determinant()) < 1e-12f) continue;
    if (n.rect.Contains(m.Inverse().Apply(screen))) return n.go;
  }
  return nullptr;
}

const UiMesh& UiSystem::BuildMesh() {
  UiFonts& fonts = UiFonts::Get();
  fonts.EnsureBuilt();  // bake before drawing starts: the atlas is locked while drawing
  UpdateLayout();
  mesh_.Clear();
  UiMeshBuilder b(mesh_);
  b.SetWhiteUv({fonts.whiteU(), fonts.whiteV()});
  Vector2 screen = screenSize();
  for (const UiNode& n : nodes_) {
    if (!n.graphic || !n.drawGraphic || !n.graphic->enabled() || n.alpha <= 0.001f) continue;
    const CanvasPass& pass = passes_[static_cast<size_t>(n.canvas)];
    if (!pass.visible) continue;
    if (pass.world) {
      // Canvas units are the canvas object's local units; the element's 2D map goes first.
      const Affine2& a = n.toCanvas;
      Matrix4x4 local;
      local.at(0, 0) = a.a;
      local.at(1, 0) = a.b;
      local.at(0, 1) = a.c;
      local.at(1, 1) = a.d;
      local.at(0, 3) = a.tx;
      local.at(1, 3) = a.ty;
      b.SetProjective(pass.canvasToClip * local, screen);
    } else {
      b.SetTransform(pass.toScreen * n.toCanvas);
    }
    if (n.clip >= 0) b.SetClip(true, clips_[static_cast<size_t>(n.clip)]);
    else b.SetClip(false, {});
    Color c = Multiply(n.graphic->color, n.graphic->tint());
    c.a *= n.alpha;
    if (c.a <= 0.001f) continue;
    n.graphic->Populate(b, n.rect, c);
  }
  return mesh_;
}

}  // namespace Engine
