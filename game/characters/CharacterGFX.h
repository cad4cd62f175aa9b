#pragma once
// Outfits: a character wears the outfit of the selected skin. Each outfit object
// carries a CharacterGFX with its skin index and the group it belongs to; the setter
// on the character's root shows one of them whenever a skin is announced.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/contracts/SkinType.h"

namespace Zelvan::Entity::CharacterGfxes {

class CharacterGFX : public Engine::Behaviour {
 public:
  int index = 0;
  // The group of outfits it belongs to; its own parent when not authored.
  Engine::Handle<Engine::Transform> parent;

  Engine::Transform* group() const;
  // Active exactly when `skinIndex` is its own index.
  void SetActive(int skinIndex);
};

class CharacterGFXSetter : public Engine::Behaviour {
 public:
  std::vector<Engine::Handle<CharacterGFX>> Gfxes;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void SkinObjectOnOnSkinChange(int skinIndex, SkinType type) = 0;

 protected:
  // Shows the outfit(s) of `index` and hides all others.
  void Show(int index);
};

// The player wears exactly the selected skin.
class PlayerCharacterGFXSetter : public CharacterGFXSetter {
 public:
  void SkinObjectOnOnSkinChange(int skinIndex, SkinType type) override;
};

// Opponents dress from the same group as the player's skin, but not identically.
class AICharacterGFXSetter : public CharacterGFXSetter {
 public:
  static constexpr int kPlayerOnlyOutfit = 22;  // never worn by opponents
  void Awake() override;
  void SkinObjectOnOnSkinChange(int skinIndex, SkinType type) override;
  int GetRandomGfxUpToType(int skinIndex);
};

}  // namespace Zelvan::Entity::CharacterGfxes
