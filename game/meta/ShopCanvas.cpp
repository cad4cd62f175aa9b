/*
 * Runs the shop screen from opening to closing. OnEnable starts the video check loop and the
 * delayed ad, refreshes the balance and opens the skins tab; every tab change then goes through
 * Open, which switches panels, tab looks and the preview together. Update keeps the preview in
 * front of the camera and turning. The free-coins button starts a video whose callbacks pay the
 * coins and free the button, with one pending flag shared between them.
 */
#include "game/meta/ShopCanvas.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/components/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/bricks/ColorPalette.h"
#include "game/characters/PlayerModelColorSetter.h"
#include "game/fx/Taptic.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/Unlockable.h"
#include "game/meta/UnlockManager.h"
#include "game/publisher/AD.h"
#include "game/ui/LocalizerExtention.h"
#include "game/util/TextTables.h"

using Zelvan::Translation::LocalizerExtention;

// ---- tabs ------------------------------------------------------------------------------

void PanelButton::Awake() {
  const ML::LanguageText* caption = buttonType == UnlockList::Skins    ? &ML::shop::skins
                                    : buttonType == UnlockList::Bricks ? &ML::shop::blocks
                                                                       : &ML::shop::colors;
  LocalizerExtention::Text(tabText.get(), *caption);
}

void PanelButton::Look(bool used) {
  // Stored before the image check, so used() is right even for a tab without an image.
  used_ = used;
  Engine::Image* img = buttonImage.get();
  if (!img) return;
  // A missing sprite keeps the image's current one; the colour is applied either way.
  if (Engine::SpritePtr s = used ? usedSprite : unusedSprite) img->sprite = s;
  img->color = used ? usedColor : unusedColor;
}

// ---- the screen ------------------------------------------------------------------------

void ShopCanvas::Awake() {
  LocalizerExtention::Text(freeCoinText.get(), ML::shop::freeCoin, {std::to_string(FREE_COINS)});
}

void ShopCanvas::OnEnable() {
  // The refresh loop has no end of its own, so an earlier one is stopped before a new one starts;
  // otherwise two could run side by side.
  if (coRefreshRvButton) StopCoroutine(coRefreshRvButton);
  coRefreshRvButton = StartCoroutine(RefreshRvButton());
  OnShopCanvasEnableOrDisable.Raise(true);
  SetCashAfterPurchase();
  if (Engine::GameObject* p = previewRoot.get()) p->SetActive(true);
  PlacePreview();
  // Each opening starts on skins, whichever tab was open last.
  OpenSkinPanel();
  // Leaving the shop stops this routine with the canvas: no interstitial after that.
  plaque_ = StartCoroutine(PlaqueLater());
}

void ShopCanvas::OnDisable() {
  OnShopCanvasEnableOrDisable.Raise(false);
  if (Engine::GameObject* p = previewRoot.get()) p->SetActive(false);
}

Engine::Routine ShopCanvas::PlaqueLater() {
  co_await Engine::WaitForSecondsRealtime(kPlaqueDelay);
  showPlaqueAd();
}

void ShopCanvas::showPlaqueAd() { Quilm::AD::OpenPlaque(kEnterAd); }

Engine::Routine ShopCanvas::RefreshRvButton() {
  for (;;) {
    // The check comes before the wait, so the button does not show a stale state for the first
    // five seconds. The wait uses real time and goes on in a paused game.
    if (Engine::GameObject* b = rvCoinButton.get()) b->SetActive(Quilm::AD::IsVideoReady(kFreeCoinsVideo, true));
    if (UnlockManager* m = UnlockManager::instance()) m->RefreshRvSkinButtons();
    co_await Engine::WaitForSecondsRealtime(kRefreshSeconds);
  }
}

// The preview stands in the open upper part of the screen, facing the camera.
void ShopCanvas::PlacePreview() {
  Engine::GameObject* p = previewRoot.get();
  Engine::Camera* cam = Engine::Camera::main();
  if (!p || !cam) return;
  Engine::Transform* ct = cam->transform();
  Engine::Vector3 fwd = ct->forward(), up = ct->up();
  // The offsets follow the camera's own axes: 6 units ahead and 1.9 up.
  p->transform()->SetPosition(ct->position() + fwd * 6.0f + up * 1.9f);
  // Facing back along the view with the height dropped keeps the model upright under a tilted
  // camera: a forward of (0, -0.6, 0.8) gives a look direction of (0, 0, -0.8).
  p->transform()->SetRotation(
      Engine::Quaternion::LookRotation(Engine::Vector3{-fwd.x, 0, -fwd.z}, Engine::Vector3::up()));
  spin_ = 0;
}

void ShopCanvas::Update() {
  // A slow turn of the preview (real time: the shop may be open over a paused game).
  Engine::GameObject* p = previewRoot.get();
  if (!p || !p->activeSelf()) return;
  PlacePreview();  // the camera rig may still be settling when the shop opens
  // This is the step for one frame, not a running angle: 30 degrees a second, so a 0.02 s frame
  // turns 0.6 degrees. The total builds up in the models' local rotations, which PlacePreview
  // leaves alone because it sets only the root's.
  spin_ = Engine::Time::unscaledDeltaTime() * 30.0f;
  for (Engine::Transform* t : {skin3DObject ? skin3DObject->transform() : nullptr,
                               collectable3DObject ? collectable3DObject->transform() : nullptr})
    if (t) t->SetLocalRotation(t->localRotation() * Engine::Quaternion::Euler(0, spin_, 0));
}

void ShopCanvas::PaintPreview() {
  Engine::GameObject* model = skin3DObject.get();
  // Palette entry 0 is the colour being worn, since selecting a colour item puts its entry first.
  AtlasPtr first = Zelvan::DataHolders::ColorHolder::GetAtlas(0);
  if (!model || !first) return;
  if (auto* setter = model->GetComponent<Zelvan::Utility::PlayerModelColorSetter>())
    setter->SetMaterial(first->atlasMaterial);
}

void ShopCanvas::Open(UnlockList tab) {
  Zelvan::Fx::Taptic::Light();
  openTab_ = tab;
  if (Engine::GameObject* g = skinPanel.get()) g->SetActive(tab == UnlockList::Skins);
  if (Engine::GameObject* g = collectablePanel.get()) g->SetActive(tab == UnlockList::Bricks);
  if (Engine::GameObject* g = colorPanel.get()) g->SetActive(tab == UnlockList::Colors);
  // The highlight goes by each button's authored buttonType, not by which handle holds it, so the
  // two must agree in the data.
  for (auto* h : {&skinButton, &collectableButton, &colorButton})
    if (PanelButton* b = h->get()) {
      if (b->buttonType == tab) b->SetUsed();
      else b->SetUnused();
    }
  bool brick = tab == UnlockList::Bricks;
  // Skins and colours share the character model; only the brick tab swaps it for the brick list.
  if (Engine::GameObject* g = skin3DObject.get()) g->SetActive(!brick);
  if (Collectable3DList* l = collectable3DObject.get()) {
    l->gameObject()->SetActive(brick);
    if (UnlockManager* m = UnlockManager::instance()) l->OpenSelectedItem(m->GetUsedCollectibleSkinIndex());
  }
  if (!brick) PaintPreview();
}

void ShopCanvas::OpenSkinPanel() { Open(UnlockList::Skins); }
void ShopCanvas::OpenCollectiblePanel() { Open(UnlockList::Bricks); }
void ShopCanvas::OpenColorPanel() { Open(UnlockList::Colors); }

// The pending flag covers the time from the press to the answer. RewardMoney pays only while it is
// set and the closing callback clears it, so the reward has to arrive before the closing callback.
void ShopCanvas::WatchRVForMoney() {
  if (freeCoinsPending_) return;  // dead from the first press until the video answers
  freeCoinsPending_ = true;
  if (Engine::GameObject* b = rvCoinButton.get())
    if (auto* button = b->GetComponent<Engine::Button>()) button->interactable = false;
  // The answer may come after the canvas is destroyed, so the callbacks hold a handle and check it
  // instead of keeping a raw pointer.
  Engine::Handle<ShopCanvas> self(this);
  Quilm::AD::OpenVideo(
      kFreeCoinsVideo,
      [self] {
        if (ShopCanvas* s = self.get()) s->RewardMoney();
      },
      {}, {},
      [self] {  // after any answer, watched or not: the button works again
        ShopCanvas* s = self.get();
        if (!s) return;
        s->freeCoinsPending_ = false;
        if (Engine::GameObject* b = s->rvCoinButton.get())
          if (auto* button = b->GetComponent<Engine::Button>()) button->interactable = true;
      });
}

void ShopCanvas::RewardMoney() {
  if (!freeCoinsPending_) return;  // one video, one payment
  freeCoinsPending_ = false;
  Zelvan::Fx::Taptic::Light();
  if (MoneyManager* m = MoneyManager::Instance()) m->AddCash(FREE_COINS);
  SetCashAfterPurchase();
}

// Call this after the balance has changed: the text is a snapshot taken here, and the item lists
// are brought up to date in the same step.
void ShopCanvas::SetCashAfterPurchase() {
  LocalizerExtention::Text(cashText.get(), std::to_string(UnlockManager::Balance()));
  if (UnlockManager* m = UnlockManager::instance()) m->HandleAllLists();
}
