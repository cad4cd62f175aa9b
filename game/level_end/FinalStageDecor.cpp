/*
 * Colours the final stage from whoever reaches it. A trigger reads the character's ColorSelector
 * and passes the colour to the pieces that take it: the end passable fades to it with an alpha of
 * 0, and a floor area hands it to the area changers below it, which repaint a material and start
 * their glow and animations. The setter and the changers each latch on their first use, so later
 * arrivals change nothing there. The stripes take a fixed ramp on waking instead, and the camera
 * handler reads a flag that the floor areas switch as characters enter and leave.
 */
#include "game/level_end/FinalStageDecor.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/components/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/Renderer.h"
#include "engine/ui/Text.h"
#include "game/bricks/Placers.h"
#include "game/characters/CameraFollow.h"
#include "game/level_end/AreaAnimations.h"
#include "game/core/SaveSystem.h"
#include "game/fx/Taptic.h"

namespace Zelvan::Animations {

void EndStageAnimationEventHandler::StartAnimate() {
  if (auto* a = GetComponent<Engine::Animator>()) a->SetTrigger("Shake");
}

void EndStageAnimationEventHandler::OnStartFall() {
  // ActivatableArea sets the flag on entry and clears it on exit, so a fall that starts after the
  // character has left leaves the camera following as before.
  if (!shouldFall) return;
  if (auto* cam = Engine::Runtime::FindObjectOfType<Core::CameraFollow>()) cam->ChangeToFollow(nullptr);
}

}  // namespace Zelvan::Animations

namespace Zelvan::Entity::Environment::LevelEnd {

namespace {

Engine::Color ColorOf(Engine::Collider* other) {
  // The selector may sit above the collider in the hierarchy; a collider without one counts as
  // white.
  auto* s = other->GetComponentInParent<ColorSelector>();
  return s ? s->Color() : Engine::Color::white();
}

// Hue of c (0..1), as HSV reads it.
float Hue(Engine::Color c) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  // Greys have no hue: the early return also avoids dividing by a zero spread.
  if (d <= 1e-6f) return 0;
  // The red branch can go negative, which the last line wraps. For (1, 0, 0.5) it gives -0.5, then
  // -0.083 after the division, and returns 0.917.
  float h = mx == c.r ? std::fmod((c.g - c.b) / d, 6.0f) : mx == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
  h /= 6.0f;
  return h < 0 ? h + 1 : h;
}

// Expects h, s and v in 0..1. The % 6 folds h = 1 back onto red. With s = 0.75 and v = 1, hue 0
// gives (1, 0.25, 0.25).
Engine::Color FromHsv(float h, float s, float v) {
  float i = std::floor(h * 6), f = h * 6 - i, p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

}  // namespace

// ---- EndPassableColorSetter

void EndPassableColorSetter::Awake() {
  _colorChangers.clear();
  if (Engine::Transform* root = endPassableRoot.get()) root->GetComponentsInChildren(_colorChangers, true);
}

void EndPassableColorSetter::OnTriggerEnter(Engine::Collider* other) {
  // Takes effect once, for the first collider that carries a CharacterController itself; other
  // colliders leave the latch untouched.
  if (worked || !other || !other->GetComponent<Engine::CharacterController>()) return;
  worked = true;
  Engine::Color from = Engine::Color::white();
  // The fade starts from the colour of the first placer found under the root, or from white when
  // there is none.
  if (Engine::Transform* root = endPassableRoot.get())
    if (auto* step = root->GetComponentInChildren<Collectibles::Placers::ICollectiblePlacer>(true))
      from = step->Color();
  Engine::Color to = ColorOf(other);
  // The target keeps the character's red, green and blue, so the fade runs towards that tint while
  // alpha falls to 0.
  to.a = 0;
  StartCoroutine(Fade(from, to));
}

Engine::Routine EndPassableColorSetter::Fade(Engine::Color from, Engine::Color to) {
  for (float t = 0; t < FadeSeconds; t += Engine::Time::deltaTime()) {
    Engine::Color c = Engine::Color::Lerp(from, to, t / FadeSeconds);
    for (auto* ch : _colorChangers) ch->ChangeColor(c);
    co_await Engine::NextFrame();
  }
  // The loop stops before the ratio reaches 1. With 0.1 s frames its last step is 0.3 / 0.35,
  // about 0.86, so the exact target has to be set here.
  for (auto* ch : _colorChangers) ch->ChangeColor(to);
}

// ---- EndStageHolder

Engine::Color EndStageHolder::RampColor(int k) {
  static constexpr unsigned char ramp[7][3] = {{169, 59, 59},  {229, 71, 45},  {243, 125, 26}, {244, 180, 27},
                                               {183, 214, 61}, {114, 171, 53}, {56, 112, 67}};
  // Neighbouring renderers share an entry: k = 4 and 5 both take entry 2. From k = 12 on the last
  // entry repeats, and a negative k takes the first.
  const auto& e = ramp[std::min(6, std::max(0, k / 2))];
  return {e[0] / 255.0f, e[1] / 255.0f, e[2] / 255.0f, 1 / 255.0f};
}

void EndStageHolder::Awake() {
  for (size_t k = 0; k < renderers.size(); ++k)
    if (Engine::Renderer* r = renderers[k].get())
      if (auto m = r->material()) m->SetColor("_BaseColor", RampColor(static_cast<int>(k)));
}

// ---- EndStageAreaChanger

void EndStageAreaChanger::Awake() {
  // An authored renderer wins; the search fills in just an empty handle.
  if (!_renderer) _renderer = GetComponentInChildren<Engine::Renderer>(true);
  AreaAnimations::Collect(*this, anims);
}

void EndStageAreaChanger::ChangeColor(Engine::Color c) {
  if (changed) return;
  changed = true;
  if (Engine::Renderer* r = _renderer.get()) {
    auto mats = r->materials();
    // An index outside the renderer's materials, or an empty slot, skips the repaint, but the glow
    // and the animations still run.
    if (materialIndex >= 0 && materialIndex < static_cast<int>(mats.size()) && mats[static_cast<size_t>(materialIndex)])
      mats[static_cast<size_t>(materialIndex)]->SetColor("_BaseColor", FromHsv(Hue(c), 0.75f, 1.0f));
  }
  if (Engine::ParticleSystem* p = edgeGlow.get()) {
    // The glow gets the character's colour as it is, not the saturated version used on the
    // material.
    p->settings.startColor = c;
    p->ApplySettings();
    p->Play();
  }
  AreaAnimations::PlayAll(anims);
}

// ---- ActivatableArea

void ActivatableArea::Awake() {
  Engine::Transform* parent = transform()->parent();
  // Sibling order is the numbering: the third child shows "x3" and links to the fourth. The link
  // stays empty on the last child or when the next sibling is no area.
  const int i = transform()->GetSiblingIndex();
  if (parent && i + 1 < parent->childCount()) nextOne_ = parent->GetChild(i + 1)->GetComponent<ActivatableArea>();
  _animationEventHandler = GetComponentInChildren<Animations::EndStageAnimationEventHandler>(true);
  if (Engine::Text* t = areaIndex.get()) t->text = "x" + std::to_string(i + 1);
}

void ActivatableArea::OnTriggerEnter(Engine::Collider* other) {
  if (!other || !other->GetComponentInParent<ColorSelector>()) return;
  Fx::Taptic::Light();
  if (auto* h = _animationEventHandler.get()) h->shouldFall = true;
  // Opaque black, the default of _color, means "use the character's colour", so an area authored
  // in that exact black is coloured by its visitor too.
  Engine::Color c = _color == Engine::Color{0, 0, 0, 1} ? ColorOf(other) : _color;
  Activate(c, transform()->InverseTransformPoint(other->transform()->position()));
}

void ActivatableArea::OnTriggerExit(Engine::Collider* other) {
  if (!other || !other->GetComponentInParent<ColorSelector>()) return;
  if (auto* h = _animationEventHandler.get()) h->shouldFall = false;
}

// The contact position is unused here; it is there for overrides. Repeated calls are harmless
// because each changer keeps its first colour.
void ActivatableArea::Activate(Engine::Color c, Engine::Vector3) {
  std::vector<EndStageAreaChanger*> changers;
  GetComponentsInChildren(changers, true);
  for (auto* ch : changers) ch->ChangeColor(c);
}

// ---- VisibilitySetterUpToEndLevel

void VisibilitySetterUpToEndLevel::Start() {
  if (Save::SaveSystem::NewGame() != 2) return;
  std::vector<Engine::Renderer*> renderers;
  GetComponentsInChildren(renderers, true);
  for (auto* r : renderers) r->SetEnabled(false);
}

}  // namespace Zelvan::Entity::Environment::LevelEnd
