#pragma once
// An item button of the shop: one skin, brick style or colour, with its state, its
// price and its looks. The three kinds add what selecting them announces.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/meta/UnlockableState.h"

// The 3D preview of one kind: one child per item, in list order.
class Collectable3DList : public Engine::Behaviour {
 public:
  std::vector<Engine::Handle<Engine::GameObject>> children;  // its own children when not authored
  Engine::Handle<Engine::GameObject> confetti;               // played on a purchase, may be unset

  void Awake() override;
  // Child `index` shown, all others hidden.
  void OpenSelectedItem(int index);
  void PlayParticle();
  int shown() const { return shown_; }

 private:
  int shown_ = -1;
};

class Unlockable : public Engine::Behaviour {
 public:
  static constexpr const char* kVideoName = "skin_tqvn";

  UnlockableState state = UnlockableState::Default;
  UnlockList type = UnlockList::Skins;
  int listIndex = 0;
  Engine::SpritePtr unlockedMat, lockedMat;
  Engine::Handle<Engine::Image> buttonBackground;
  Engine::Handle<Engine::Button> b;
  Engine::Handle<Engine::Image> buttonImage;
  int value = 0;
  Engine::Handle<Engine::Text> valueText, getText;
  // By look: 0 used, 1 owned or affordable, 2 not affordable, 3 video item. The colours
  // tint the sprites (our sprites are shapes, the looks are colours).
  std::vector<Engine::SpritePtr> buttonBackgroundSprites;
  std::vector<Engine::Color> buttonBackgroundColors;
  Engine::Handle<Engine::Text> cashText;
  Engine::Handle<Collectable3DList> cList;
  Engine::Handle<Engine::GameObject> purchaseItem, rvPurchaseObj;
  Engine::SpritePtr cannotBuySprite, canBuySprite;
  Engine::Color cannotBuyColor{0.4f, 0.45f, 0.52f, 1}, canBuyColor{0.17f, 0.55f, 0.88f, 1};
  bool isRVUnlock = false;
  bool isPremiumUnlock = false;

  // A video item still locked (premium items count as video items).
  bool NeedRvUnlock();
  bool videoPending() const { return videoPending_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  virtual void UpdateItemState() { HandleItemState(); }
  virtual void ButtonClick();
  virtual void ItemUnlockedWithRV();
  // Selection from outside the shop (skin progress, chest rewards).
  virtual void SelectItemWithSave(UnlockList listType, int index);
  // The item became the used one: its looks, its preview and what it announces.
  virtual void SelectItem();
  virtual void SetValue();

  void HandleItemState();
  Engine::SpritePtr GetLockedSprite() const { return lockedMat; }
  Engine::SpritePtr GetUnlockedSprite() const { return unlockedMat; }

 protected:
  void ConvertPremium();
  // The icon's own colour, taken before the first look is shown (items are built while
  // the shop is hidden, before their own Awake).
  void TakeIconColor();
  virtual Engine::Color AuthoredIconColor(const Engine::Color& authored) const { return authored; }
  void SetBackground(int look);
  void ShowPreview();
  Engine::Color iconColor_ = Engine::Color::white();

 private:
  bool videoPending_ = false;
  bool iconColorTaken_ = false;  // the button is dead from the first press until the video answers
};
