#pragma once
// A brick style item of the shop. Selecting one announces its list index, which is
// the brick style index bricks and spawners switch to.
#include "game/contracts/GameEvents.h"
#include "game/meta/Unlockable.h"

class CollectableObject : public Unlockable {
 public:
  static inline auto& OnCollectibleChange = Zelvan::Events::Cosmetics::OnCollectibleChange;

  void Awake() override;
  void SelectItem() override;
};
