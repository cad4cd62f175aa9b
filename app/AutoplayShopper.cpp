/*
 * Runs one shop visit as a state machine that Update moves on frame by frame: choose an item, open
 * the shop, open the tab, buy, close. The opening, buying and closing steps first check whether
 * the screen already shows the wanted state and tap only if it does not, so a tap without effect
 * is simply repeated. An interstitial is handled ahead of every step. The caller holds the level
 * back while Update returns true, and calls Reset before another visit.
 */
#include "app/AutoplayShopper.h"

#include "app/AutoplayScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/meta/ShopCanvas.h"
#include "game/meta/Unlockable.h"
#include "game/meta/UnlockManager.h"
#include "game/publisher/LocalAdCanvas.h"

namespace App {

namespace {

constexpr const char* kShopButton = "UI/StartCanvas/ShopButton";
constexpr const char* kShopClose = "UI/ShopCanvas/TopBar/Close";
constexpr const char* kShop = "UI/ShopCanvas";
constexpr const char* kStart = "UI/StartCanvas";

// The local channel's interstitial, when one is up: it covers every screen until closed.
Engine::GameObject* ShownPlaqueClose() {
  auto* ads = Engine::Runtime::FindObjectOfType<Quilm::LocalAdCanvas>();
  if (!ads || !ads->plaqueShowing()) return nullptr;
  Engine::GameObject* close = ads->plaqueCloseButton();
  return close && close->activeInHierarchy() ? close : nullptr;
}

Engine::GameObject* TabOf(ShopCanvas& shop, UnlockList list) {
  PanelButton* tab = list == UnlockList::Skins    ? shop.skinButton.get()
                     : list == UnlockList::Bricks ? shop.collectableButton.get()
                                                  : shop.colorButton.get();
  return tab ? tab->gameObject() : nullptr;
}

Engine::GameObject* PanelOf(ShopCanvas& shop, UnlockList list) {
  return list == UnlockList::Skins    ? shop.skinPanel.get()
         : list == UnlockList::Bricks ? shop.collectablePanel.get()
                                      : shop.colorPanel.get();
}

// The item is looked up by list and index each time it is needed, so no pointer to it is kept
// between frames. An index out of range gives null.
Unlockable* Item(UnlockList list, int index) {
  UnlockManager* manager = UnlockManager::instance();
  if (!manager || index < 0) return nullptr;
  const auto& items = manager->List(list);
  return index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

const char* AutoplayShopper::ListName(UnlockList list) {
  switch (list) {
    case UnlockList::Skins: return "skins";
    case UnlockList::Bricks: return "bricks";
    case UnlockList::Colors: return "colors";
  }
  return "?";
}

Unlockable* AutoplayShopper::Cheapest(int balance, UnlockList& listOut) {
  UnlockManager* manager = UnlockManager::instance();
  if (!manager) return nullptr;
  Unlockable* best = nullptr;
  for (UnlockList list : {UnlockList::Skins, UnlockList::Bricks, UnlockList::Colors})
    for (const auto& handle : manager->List(list)) {
      Unlockable* u = handle.get();
      // Video items are not for sale; a person buys them by watching, not with coins.
      if (!u || u->state != UnlockableState::Locked || u->isRVUnlock || u->isPremiumUnlock) continue;
      if (u->value > balance) continue;
      // On equal prices the earlier item stays: of 300, 200 and 200 the second is chosen.
      if (best && u->value >= best->value) continue;
      best = u;
      listOut = list;  // the item's own type is set only once its tab has been opened
    }
  return best;
}

bool AutoplayShopper::Tap(Engine::GameObject* go) { return TapShown(go, kFinger); }

void AutoplayShopper::Reset() {
  step_ = Step::Choose;
  stepTime_ = 0;
  // The first tap of a visit therefore waits the full delay too.
  sinceTap_ = 0;
  index_ = -1;
  bought_.clear();
}

void AutoplayShopper::Enter(Step s) {
  // Restarts the timeout for the new step but leaves sinceTap_ alone, so the pause between taps
  // holds across steps.
  step_ = s;
  stepTime_ = 0;
}

void AutoplayShopper::GiveUp(const char* why) {
  Engine::Log::Warning(
      Engine::Cat("Autoplay shop: ", why, " (", ListName(list_), " item ", index_, "); leaving the shop"));
  // A shop that is open has to be closed before the level can start; if it never opened, the visit
  // ends here.
  Enter(FindShown(kShop) ? Step::CloseShop : Step::Done);
}

// One tap per TapDelaySeconds: the screen gets time to answer the last one.
bool AutoplayShopper::TapWhenDue(Engine::GameObject* go) {
  if (sinceTap_ < TapDelaySeconds) return false;
  // A covered or hidden control leaves sinceTap_ running, so the tap is tried again on the next
  // frame.
  if (!Tap(go)) return false;
  sinceTap_ = 0;
  return true;
}

bool AutoplayShopper::Update(float dt) {
  stepTime_ += dt;
  sinceTap_ += dt;
  // An interstitial (the shop opens one) is closed first, wherever it came up.
  if (Engine::GameObject* close = ShownPlaqueClose()) {
    TapWhenDue(close);
    // Nothing below runs while the interstitial is up, so no step advances or times out until it
    // is gone.
    return true;
  }
  // CloseShop has its own branch because GiveUp would enter CloseShop again with a fresh timer for
  // as long as the shop stayed open.
  if (step_ != Step::Done && step_ != Step::CloseShop && stepTime_ > StepTimeoutSeconds) {
    GiveUp("the screen did not answer");
  } else if (step_ == Step::CloseShop && stepTime_ > StepTimeoutSeconds) {
    Engine::Log::Error("Autoplay shop: the shop does not close; starting from where it stands");
    Enter(Step::Done);
  }
  // A step changed by a timeout above is acted on in this same call, so Done returns false at
  // once.
  switch (step_) {
    case Step::Done: return false;
    case Step::Choose: {
      UnlockList list = UnlockList::Skins;
      // Without the start screen there is no shop button to tap, so the visit ends as if nothing
      // were affordable.
      Unlockable* item = FindShown(kStart) ? Cheapest(UnlockManager::Balance(), list) : nullptr;
      if (!item) {
        Enter(Step::Done);
        return false;
      }
      list_ = list;
      index_ = item->listIndex;
      // Kept to work out the price later from what the balance lost.
      balanceBefore_ = UnlockManager::Balance();
      Enter(Step::OpenShop);
      return true;
    }
    case Step::OpenShop:
      if (FindShown(kShop)) Enter(Step::OpenTab);
      else TapWhenDue(FindShown(kShopButton));
      return true;
    case Step::OpenTab: {
      auto* shop = Engine::Runtime::FindObjectOfType<ShopCanvas>();
      if (!shop) {
        GiveUp("no shop screen");
        return true;
      }
      Engine::GameObject* panel = PanelOf(*shop, list_);
      // Both the shop's own tab value and the visible panel must agree before an item is tapped.
      if (shop->openTab() == list_ && panel && panel->activeInHierarchy()) Enter(Step::BuyItem);
      else TapWhenDue(TabOf(*shop, list_));
      return true;
    }
    case Step::BuyItem: {
      Unlockable* item = Item(list_, index_);
      if (!item) {
        GiveUp("the item is gone");
        return true;
      }
      // The Used state is the sign that the purchase went through. A balance of 1000 before and
      // 750 now records a price of 250.
      if (item->state == UnlockableState::Used) {
        const int balance = UnlockManager::Balance();
        bought_.push_back({ListName(list_), index_, balanceBefore_ - balance});
        Engine::Log::Info(Engine::Cat("Autoplay shop: bought ", ListName(list_), " item ", index_, " for ",
                                      balanceBefore_ - balance, " coins; balance ", balance));
        Enter(Step::CloseShop);
        return true;
      }
      // Locked: the first tap buys and uses it. Owned but not used: a tap uses it.
      TapWhenDue(item->gameObject());
      return true;
    }
    case Step::CloseShop:
      // The shop must be gone and the start screen back; until then the close button is tapped
      // again at the usual pace.
      if (!FindShown(kShop) && FindShown(kStart)) {
        // Seen again before the start tap, as a person would look at the balance.
        if (sinceTap_ < TapDelaySeconds) return true;
        Enter(Step::Done);
        return false;
      }
      TapWhenDue(FindShown(kShopClose));
      return true;
  }
  return false;
}

}  // namespace App
