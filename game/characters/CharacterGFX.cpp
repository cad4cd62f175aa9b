/*
 * Dresses characters by showing the outfit whose index matches a skin and hiding the others. A
 * setter gathers its outfits in Awake and reacts to skin changes while enabled. The player wears
 * the announced skin itself, while an AI character picks at random within that skin's group.
 */
#include "game/characters/CharacterGFX.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/contracts/GameEvents.h"
#include "game/util/Interpolation.h"

namespace Zelvan::Entity::CharacterGfxes {

using Zelvan::Events::Cosmetics;

// An authored parent takes precedence over the one in the hierarchy.
Engine::Transform* CharacterGFX::group() const {
  if (Engine::Transform* p = parent.get()) return p;
  return transform()->parent();
}

void CharacterGFX::SetActive(int skinIndex) { gameObject()->SetActive(skinIndex == index); }

void CharacterGFXSetter::Awake() {
  std::vector<CharacterGFX*> found;
  GetComponentsInChildren(found, true);
  Gfxes.assign(found.begin(), found.end());
}

// Subscribed while enabled; a character enabled after the announcement dresses at once.
void CharacterGFXSetter::OnEnable() {
  Cosmetics::OnSkinChange.Subscribe(this, &CharacterGFXSetter::SkinObjectOnOnSkinChange);
  // A negative index means there is no skin to apply yet.
  if (Cosmetics::lastSkinIndex >= 0) SkinObjectOnOnSkinChange(Cosmetics::lastSkinIndex, Cosmetics::lastType);
}

void CharacterGFXSetter::OnDisable() {
  Cosmetics::OnSkinChange.Unsubscribe(this, &CharacterGFXSetter::SkinObjectOnOnSkinChange);
}

void CharacterGFXSetter::Show(int index) {
  for (auto& h : Gfxes)
    if (CharacterGFX* g = h.get()) g->SetActive(index);
}

void PlayerCharacterGFXSetter::SkinObjectOnOnSkinChange(int skinIndex, SkinType) { Show(skinIndex); }

// The base call must come first, as it fills the list. The player's outfit is hidden before it is
// erased, because Show no longer reaches it afterwards.
void AICharacterGFXSetter::Awake() {
  CharacterGFXSetter::Awake();
  auto it = std::find_if(Gfxes.begin(), Gfxes.end(), [](auto& h) { return h && h->index == kPlayerOnlyOutfit; });
  if (it != Gfxes.end()) {
    (*it)->gameObject()->SetActive(false);
    Gfxes.erase(it);
  }
}

void AICharacterGFXSetter::SkinObjectOnOnSkinChange(int skinIndex, SkinType) { Show(GetRandomGfxUpToType(skinIndex)); }

int AICharacterGFXSetter::GetRandomGfxUpToType(int skinIndex) {
  if (Gfxes.empty()) return 0;
  CharacterGFX* g = nullptr;
  // This outfit was taken out of the list in Awake, so the first remaining one supplies the group
  // instead.
  if (skinIndex == kPlayerOnlyOutfit) {
    g = Gfxes.front().get();
  } else {
    for (auto& h : Gfxes)
      if (h && h->index == skinIndex) g = h.get();
  }
  if (!g) return 0;
  Engine::Transform* group = g->group();
  // Taking the first group member after a shuffle makes the pick random. The announced outfit
  // itself is among the candidates.
  Zelvan::Utility::CollectionRandomiser::ShuffleList(Gfxes, Engine::Random::Range(-100, 100));
  for (auto& h : Gfxes)
    if (h && h->group() == group) return h->index;
  return 0;
}

}  // namespace Zelvan::Entity::CharacterGfxes
