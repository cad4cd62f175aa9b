#pragma once
// The shop screen: the balance, the three tabs over the item lists, the 3D preview of
// the character or the brick style, and the free-coins video.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/meta/UnlockableState.h"

class Collectable3DList;

// One tab.
class PanelButton : public Engine::Behaviour {
 public:
  UnlockList buttonType = UnlockList::Skins;  // authored as "buttonType": "type" names the component
  Engine::Handle<Engine::Image> buttonImage;
  Engine::SpritePtr usedSprite, unusedSprite;
  Engine::Color usedColor = Engine::Color::white(), unusedColor{0.8f, 0.8f, 0.8f, 1};
  Engine::Handle<Engine::Text> tabText;

  void Awake() override;
  void SetUsed() { Look(true); }
  void SetUnused() { Look(false); }
  bool used() const { return used_; }

 private:
  void Look(bool used);
  bool used_ = false;
};

class ShopCanvas : public Engine::Behaviour {
 public:
  static constexpr int FREE_COINS = 500;
  static constexpr const char* kFreeCoinsVideo = "home_tqvn";
  static constexpr const char* kEnterAd = "extra_win";
  static constexpr float kPlaqueDelay = 0.2f;     // real seconds after opening
  static constexpr float kRefreshSeconds = 5.0f;  // real seconds between video checks

  static inline Engine::Event<bool> OnShopCanvasEnableOrDisable;

  Engine::Handle<Engine::GameObject> skinPanel, collectablePanel, colorPanel;
  Engine::Handle<PanelButton> skinButton, collectableButton, colorButton;
  Engine::Handle<Engine::Text> cashText, freeCoinText;
  Engine::Handle<Engine::GameObject> skin3DObject;
  Engine::Handle<Collectable3DList> collectable3DObject;
  // Stood in front of the camera while the shop is open.
  Engine::Handle<Engine::GameObject> previewRoot;
  Engine::Handle<Engine::GameObject> rvCoinButton;
  Engine::RoutineHandle coRefreshRvButton;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OpenSkinPanel();
  void OpenCollectiblePanel();
  void OpenColorPanel();
  void WatchRVForMoney();
  void RewardMoney();
  void SetCashAfterPurchase();
  void showPlaqueAd();

  UnlockList openTab() const { return openTab_; }
  bool freeCoinsPending() const { return freeCoinsPending_; }

 private:
  void Open(UnlockList tab);
  void PaintPreview();
  void PlacePreview();
  Engine::Routine RefreshRvButton();
  Engine::Routine PlaqueLater();
  Engine::RoutineHandle plaque_;
  UnlockList openTab_ = UnlockList::Skins;
  bool freeCoinsPending_ = false;
  float spin_ = 0;
};
