#pragma once
// A skin item: selecting it dresses every character (its list index picks the outfit,
// its type the body).
#include "game/contracts/GameEvents.h"
#include "game/meta/Unlockable.h"

class SkinObject : public Unlockable {
 public:
  static inline auto& OnSkinChange = Zelvan::Events::Cosmetics::OnSkinChange;
  SkinType _type = SkinType::Ragdoll;

  void Awake() override;
  void SelectItem() override;
  void SelectItemWithSave(UnlockList listType, int index) override;
};
