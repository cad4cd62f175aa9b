#include "engine/ui/UiSystem.h"

#include <cmath>
#include <cstring>
#include <type_traits>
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

uint8_t KindOfType(const Component* c) {
  uint8_t bits = 0;
  if (dynamic_cast<const RectTransform*>(c)) bits |= kRect;
  if (dynamic_cast<const Graphic*>(c)) bits |= kGraphic;
  if (dynamic_cast<const Canvas*>(c)) bits |= kCanvas;
  if (dynamic_cast<const ILayoutController*>(c) && dynamic_cast<const Behaviour*>(c)) bits |= kLayout;
  if (dynamic_cast<const CanvasGroup*>(c)) bits |= kGroup;
  if (dynamic_cast<const RectMask2D*>(c)) bits |= kMask;
  return bits;
}

// Kinds by dynamic type in a small open-addressed table: a tree walk asks for every
// component it passes.
uint8_t KindOf(const Component* c) {
  struct Entry {
    const std::type_info* type;
    uint8_t bits;
  };
  constexpr size_t kSize = 64;
  static Entry table[kSize];
  const std::type_info* type = &typeid(*c);
  const size_t home = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSize;
  for (size_t i = 0; i < kSize; ++i) {
    Entry& e = table[(home + i) % kSize];
    if (e.type == type) return e.bits;
    if (!e.type) {
      e = {type, KindOfType(c)};
      return e.bits;
    }
  }
  return KindOfType(c);  // full: still right, just not remembered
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
  CanvasesChanged();
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return h == canvas || !h; });
  CanvasesChanged();
}

void UiSystem::Render() { Pass(false); }

void UiSystem::BeforeSceneUnload() { events_.Reset(); }

// ---------------------------------------------------------------------------

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Differing bits of two 8- or 4-byte groups of floats: zero when they are the same.
template <size_t N>
inline uint64_t BitDiff(const void* a, const void* b) {
  static_assert(N == 8 || N == 4);
  if constexpr (N == 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x ^ y;
  } else {
    uint32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x ^ y;
  }
}

}  // namespace

void UiSystem::Pass(bool worldValues) {
  static_assert(sizeof(CanvasInputs) == 8 + 4 * 8, "padding would be compared");
  static_assert(sizeof(RectInputs) == 4 * 17, "padding would be compared");
  static_assert(sizeof(GroupInputs) == 8 + 4 + 4, "padding would be compared");
  bool shape = ShapeChanged();
  if (shape) {
    RebuildOrder();
    nodes_.clear();
    passes_.clear();
    controllers_.clear();
    groups_.clear();
    worldGroups_ = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
      CollectCanvas(order_[i], static_cast<int>(i));
      if (!order_[i]->isScreenSpace()) worldGroups_ = groups_.size();
    }
  }
  // What layout groups read (preferred sizes of texts and images) is not watched,
  // so they run on every pass; the rects follow only if they moved one.
  RunLayoutControllers();
  if (shape || ValuesChanged(worldValues)) {
    ComputeRects();
    RecordInputs();
  }
  events_.layoutDirty_ = false;
  events_.layoutFrame_ = Runtime::Get().clock().frameCount;
}

void UiSystem::WatchAncestors(CanvasWatch& w) {
  int n = 0;
  for (const Transform* p = w.canvas->transform()->parent(); p; p = p->parent()) {
    if (n == kWatchedAncestors) {
      w.ancestorCount = -1;
      return;
    }
    w.ancestors[n++] = p;
  }
  w.ancestorCount = n;
}

bool UiSystem::SameAncestors(const CanvasWatch& w) {
  if (w.ancestorCount < 0) return false;
  const Transform* p = w.canvas->transform()->parent();
  for (int i = 0; i < w.ancestorCount; ++i, p = p->parent())
    if (p != w.ancestors[i]) return false;
  return p == nullptr;
}

bool UiSystem::ShapeChanged() {
  if (!recordValid_ || builtEpoch_ != canvasEpoch_) return true;
  for (CanvasWatch& w : watches_) {
    const Canvas* c = w.canvas;
    if (c->isScreenSpace() != w.screenSpace || c->sortingOrder != w.sortingOrder) return true;
    uint64_t own = c->transform()->hierarchyVersion();
    if (own == w.ownVersion && SameAncestors(w)) continue;
    // Switched on or off, put under (or taken out of) another canvas, or its own
    // tree changed shape.
    bool drawn = c->isActiveAndEnabled() && c->isRootCanvas();
    if (drawn != w.drawn || (drawn && own != w.ownVersion)) return true;
    w.ownVersion = own;
    if (w.ancestorCount >= 0) WatchAncestors(w);
  }
  return false;
}

void UiSystem::RebuildOrder() {
  // Draw order of canvases: world-space first, then by sort order, then by enabling.
  order_.clear();
  watches_.clear();
  for (auto& h : canvases_) {
    Canvas* c = h.get();
    if (!c) continue;
    bool drawn = c->isActiveAndEnabled() && c->isRootCanvas();
    CanvasWatch& w = watches_.emplace_back();
    w.canvas = c;
    w.ownVersion = c->transform()->hierarchyVersion();
    WatchAncestors(w);
    w.drawn = drawn;
    w.screenSpace = c->isScreenSpace();
    w.sortingOrder = c->sortingOrder;
    if (drawn) order_.push_back(c);
  }
  auto before = [](const Canvas* a, const Canvas* b) {
    int wa = a->isScreenSpace(), wb = b->isScreenSpace();
    if (wa != wb) return wa < wb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sequence() < b->sequence();
  };
  for (size_t i = 1; i < order_.size(); ++i)  // insertion sort: few canvases, no allocation
    for (size_t j = i; j > 0 && before(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);
  builtEpoch_ = canvasEpoch_;
}

UiSystem::CanvasInputs UiSystem::InputsOf(const Canvas& canvas, const CanvasScaler* scaler) {
  CanvasInputs in{};
  in.scaler = scaler;
  in.scaleFactor = canvas.scaleFactor;
  if (scaler) {
    in.scalerEnabled = scaler->enabled();
    in.scaleMode = static_cast<int>(scaler->uiScaleMode);
    in.matchMode = static_cast<int>(scaler->screenMatchMode);
    in.referenceResolution = scaler->referenceResolution;
    in.matchWidthOrHeight = scaler->matchWidthOrHeight;
    in.scalerFactor = scaler->scaleFactor;
  }
  return in;
}

UiSystem::RectInputs UiSystem::InputsOf(const RectTransform& rt, const Transform* turned) {
  RectInputs in{rt.anchorMin, rt.anchorMax, rt.pivot, rt.sizeDelta, rt.anchoredPosition, {}, {0, 0, 0, 0}};
  if (turned) {
    in.scale = turned->localScale();
    in.rotation = turned->localRotation();
  }
  return in;
}

// Called for every rect of every canvas each frame: compares without branches.
inline bool UiSystem::Unchanged(const RectWatch& w) {
  const RectTransform& rt = *w.rt;
  const RectInputs& was = w.was;
  uint64_t d = BitDiff<8>(&rt.anchorMin, &was.anchorMin) | BitDiff<8>(&rt.anchorMax, &was.anchorMax) |
               BitDiff<8>(&rt.pivot, &was.pivot) | BitDiff<8>(&rt.sizeDelta, &was.sizeDelta) |
               BitDiff<8>(&rt.anchoredPosition, &was.anchoredPosition);
  if (const Transform* t = w.turned) {
    Vector3 s = t->localScale();
    Quaternion q = t->localRotation();
    d |= BitDiff<8>(&s.x, &was.scale.x) | BitDiff<4>(&s.z, &was.scale.z) | BitDiff<8>(&q.x, &was.rotation.x) |
         BitDiff<8>(&q.z, &was.rotation.z);
  }
  return d == 0;
}

UiSystem::GroupInputs UiSystem::InputsOf(Behaviour* component) {
  GroupInputs in{component, component->enabled(), false, false, false, 0};
  if (auto* g = GameObject::As<CanvasGroup>(component)) {
    in.alpha = g->alpha;
    in.blocksRaycasts = g->blocksRaycasts;
    in.ignoreParentGroups = g->ignoreParentGroups;
  } else if (auto* m = GameObject::As<Mask>(component)) {
    in.showMaskGraphic = m->showMaskGraphic;
  }
  return in;
}

bool UiSystem::ValuesChanged(bool worldValues) const {
  if (!SameBits(screenSize(), builtScreen_)) return true;
  for (size_t i = worldValues ? 0 : worldPasses_; i < passes_.size(); ++i) {
    const CanvasInputs& was = canvasInputs_[i];
    const Canvas& canvas = *passes_[i].canvas;
    if (BitDiff<4>(&canvas.scaleFactor, &was.scaleFactor)) return true;
    if (was.scaler && !SameBits(InputsOf(canvas, was.scaler), was)) return true;
  }
  for (size_t i = worldValues ? 0 : worldRectWatches_; i < rectWatches_.size(); ++i)
    if (!Unchanged(rectWatches_[i])) return true;
  for (size_t i = worldValues ? 0 : worldGroups_; i < groups_.size(); ++i)
    if (!SameBits(InputsOf(groups_[i]), groupInputs_[i])) return true;
  return false;
}

void UiSystem::RecordInputs() {
  builtScreen_ = screenSize();
  canvasInputs_.clear();
  worldPasses_ = 0;
  for (const CanvasPass& pass : passes_) {
    canvasInputs_.push_back(InputsOf(*pass.canvas, pass.canvas->GetComponent<CanvasScaler>()));
    if (pass.world) worldPasses_ = canvasInputs_.size();
  }
  rectWatches_.clear();
  worldRectWatches_ = 0;
  for (const UiNode& n : nodes_) {
    if (!n.rt) continue;
    // A canvas's own scale and turn place the canvas, not its rect.
    const Transform* turned = n.parent < 0 ? nullptr : n.rt->transform();
    rectWatches_.push_back({n.rt, turned, InputsOf(*n.rt, turned)});
    if (passes_[static_cast<size_t>(n.canvas)].world) worldRectWatches_ = rectWatches_.size();
  }
  groupInputs_.clear();
  for (Behaviour* g : groups_) groupInputs_.push_back(InputsOf(g));
  recordValid_ = true;
}

void UiSystem::ComputeRects() {
  for (CanvasPass& pass : passes_) {
    pass.world = !pass.canvas->isScreenSpace();
    pass.toScreen = pass.canvas->canvasToScreen();
  }
  clips_.clear();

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
    n.drawGraphic = true;
    bool masked = false;
    if (!n.groupOrMask) continue;
    for (auto& c : n.go->components()) {
      Component* comp = c.get();
      uint8_t kind = KindOf(comp);
      if (!(kind & (kGroup | kMask))) continue;
      if (auto* g = GameObject::As<CanvasGroup>(comp); g && g->enabled()) {
        n.alpha = (g->ignoreParentGroups ? 1.0f : n.alpha) * Mathf::Clamp01(g->alpha);
        n.blocksRaycasts = (g->ignoreParentGroups ? true : n.blocksRaycasts) && g->blocksRaycasts;
      } else if (auto* m = GameObject::As<RectMask2D>(comp); m && m->enabled()) {
        masked = true;
        if (auto* mask = GameObject::As<Mask>(comp); mask && !mask->showMaskGraphic) n.drawGraphic = false;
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
    size_t groupCount = groups_.size();
    for (auto& c : go->components()) {
      Component* comp = c.get();
      uint8_t kind = KindOf(comp);
      if (!kind) continue;
      if ((kind & kRect) && !n.rt) n.rt = static_cast<RectTransform*>(comp);
      if ((kind & kGraphic) && !n.graphic) n.graphic = GameObject::As<Graphic>(comp);
      if ((kind & kCanvas) && parent >= 0 && !static_cast<Canvas*>(comp)->enabled()) hidden = true;
      if (kind & kLayout)
        if (GameObject::As<Behaviour>(comp)->enabled()) controllers_.push_back(GameObject::As<ILayoutController>(comp));
      if (kind & (kGroup | kMask)) {
        n.groupOrMask = true;
        groups_.push_back(GameObject::As<Behaviour>(comp));
      }
    }
    if (hidden) {
      groups_.resize(groupCount);
      continue;
    }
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
      if (controllers_[i]->sizesSelf()) controllers_[i]->ApplyLayout();
  };
  fit();
  for (ILayoutController* lc : controllers_)
    if (!lc->sizesSelf()) lc->ApplyLayout();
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
  for (CanvasPass& pass : passes_) {
    pass.visible = true;
    if (!pass.world) continue;
    pass.canvasToClip = worldViewProjection_ * pass.canvas->transform()->localToWorldMatrix();
    // Behind the camera (or no camera): not drawn.
    const Matrix4x4& m = pass.canvasToClip;
    pass.visible = hasWorldCamera_ && m.at(3, 3) > 1e-4f;
  }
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
