#pragma once
// A colour item: selecting it puts that palette entry first, so the player and the
// shop's preview wear it.
#include "game/contracts/GameEvents.h"
#include "game/meta/Unlockable.h"

class ColorChange : public Unlockable {
 public:
  static constexpr int kPrice = 2000;
  static inline auto& OnColorChange = Zelvan::Events::Cosmetics::OnColorChange;
  Engine::Color skinColor = Engine::Color::white();

  void Awake() override;
  void SelectItem() override;
  void SetValue() override { value = kPrice; }

 protected:
  Engine::Color AuthoredIconColor(const Engine::Color&) const override { return skinColor; }
};
