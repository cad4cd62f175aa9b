/*
 * Drives the looks and clicks of a shop item button and the 3D preview that goes with it.
 * HandleItemState turns state, price and balance into icon, background and badges, and can be run
 * again at any time. A click on a locked item goes through coins or a video, a click on an owned
 * one simply selects it. In each case Select of the manager changes and saves the states first,
 * and SelectItem follows, where the derived kinds add their announcement. Preview children are
 * matched to items by listIndex.
 */
#include "game/meta/Unlockable.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/fx/Taptic.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/UnlockManager.h"
#include "game/publisher/AD.h"
#include "game/publisher/GAEventHandler.h"
#include "game/ui/LocalizerExtention.h"
#include "game/ui/UIManager.h"
#include "game/util/TextTables.h"

using Zelvan::Translation::LocalizerExtention;

// ---- 3D preview list -----------------------------------------------------------------

void Collectable3DList::Awake() {
  // An authored list is kept as it is; otherwise the child order becomes the index that
  // OpenSelectedItem expects.
  if (!children.empty()) return;
  for (int i = 0; i < transform()->childCount(); ++i) children.emplace_back(transform()->GetChild(i)->gameObject());
}

// An index outside the list hides every child, and shown_ still records it.
void Collectable3DList::OpenSelectedItem(int index) {
  for (size_t i = 0; i < children.size(); ++i)
    if (Engine::GameObject* go = children[i].get()) go->SetActive(static_cast<int>(i) == index);
  shown_ = index;
}

void Collectable3DList::PlayParticle() {
  Engine::GameObject* go = confetti.get();
  if (!go) return;
  if (auto* p = go->GetComponent<Engine::ParticleSystem>()) p->Play();
}

// ---- item button ---------------------------------------------------------------------

void Unlockable::Awake() { TakeIconColor(); }

void Unlockable::TakeIconColor() {
  // The colour is taken once only, because HandleItemState later darkens the icon: reading it
  // again would take the dimmed colour as the original, and 1.0 would sink to 0.45 and then to
  // about 0.2. While no icon is set the flag stays false, so a later call can still take it.
  if (iconColorTaken_) return;
  Engine::Image* icon = buttonImage.get();
  if (!icon) return;
  iconColorTaken_ = true;
  iconColor_ = AuthoredIconColor(icon->color);
  icon->color = iconColor_;
}

void Unlockable::OnEnable() {
  // Narrow screens get smaller badges.
  float ratio = Engine::Application::screenHeight > 0
                    ? static_cast<float>(Engine::Application::screenWidth) / Engine::Application::screenHeight
                    : 0.5625f;
  // A 1080 x 1920 screen has ratio 0.5625, giving 0.15 and a final scale of 0.6; above 0.7 the
  // scale is 1. An unknown height counts as narrow.
  float s = ratio <= 0.7f ? 0.15f : 0.25f;
  // The badges are authored at their size for a scale of 0.25 (canvas units); keep the
  // proportion rather than shrinking them to a quarter.
  float k = s / 0.25f;
  for (auto* h : {&rvPurchaseObj, &purchaseItem})
    if (Engine::GameObject* go = h->get()) go->transform()->SetLocalScale({k, k, k});
}

void Unlockable::Start() {
  // The price label is written here once, so value must be set by then; a later change of value
  // needs its own text update.
  LocalizerExtention::Text(valueText.get(), std::to_string(value));
  LocalizerExtention::Text(getText.get(), ML::shop::unlock);
}

// Item 0 is free and item 3 costs 1500.
void Unlockable::SetValue() { value = listIndex * UnlockManager::kListPrice; }

// Premium items become video items for good. Running it again does nothing, so it is called before
// each decision that reads isRVUnlock.
void Unlockable::ConvertPremium() {
  if (!isPremiumUnlock) return;
  isPremiumUnlock = false;
  isRVUnlock = true;
}

bool Unlockable::NeedRvUnlock() {
  ConvertPremium();
  return isRVUnlock && state == UnlockableState::Locked;
}

// Sprites and colours are checked separately, so either list may be shorter or empty and that part
// of the background stays as it was. Only the upper bound is tested: look must not be negative.
void Unlockable::SetBackground(int look) {
  Engine::Image* bg = buttonBackground.get();
  if (!bg) return;
  if (look < static_cast<int>(buttonBackgroundSprites.size()) && buttonBackgroundSprites[static_cast<size_t>(look)])
    bg->sprite = buttonBackgroundSprites[static_cast<size_t>(look)];
  if (look < static_cast<int>(buttonBackgroundColors.size()))
    bg->color = buttonBackgroundColors[static_cast<size_t>(look)];
}

void Unlockable::ShowPreview() {
  if (Collectable3DList* list = cList.get()) list->OpenSelectedItem(listIndex);
}

void Unlockable::HandleItemState() {
  ConvertPremium();
  TakeIconColor();
  // An item without a state keeps its present looks.
  if (state == UnlockableState::Default) return;
  Engine::Image* icon = buttonImage.get();
  auto setIcon = [&](bool unlocked) {
    if (!icon) return;
    if (Engine::SpritePtr s = unlocked ? unlockedMat : lockedMat) icon->sprite = s;
    Engine::Color c = iconColor_;
    // Dimming starts from the stored colour, not the shown one, so repeated refreshes do not
    // darken the icon further. Alpha is left alone.
    if (!unlocked) c = {c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a};
    icon->color = c;
  };
  auto show = [](Engine::Handle<Engine::GameObject>& h, bool on) {
    if (Engine::GameObject* go = h.get()) go->SetActive(on);
  };
  switch (state) {
    case UnlockableState::Used:
      setIcon(true);
      SetBackground(0);
      show(purchaseItem, false);
      show(rvPurchaseObj, false);
      // A refresh of a list also brings its preview to the used item, not just a click.
      if (cList) {
        Engine::Log::Info(Engine::Cat("Used item: ", name()));
        ShowPreview();
      }
      break;
    case UnlockableState::Unlocked:
      setIcon(true);
      SetBackground(1);
      show(purchaseItem, false);
      show(rvPurchaseObj, false);
      break;
    case UnlockableState::Locked:
      if (isRVUnlock) {
        setIcon(true);
        SetBackground(3);
        show(purchaseItem, false);
        show(rvPurchaseObj, true);
        // The second child is switched on only if the badge has at least two.
        if (Engine::GameObject* badge = rvPurchaseObj.get(); badge && badge->transform()->childCount() > 1)
          badge->transform()->GetChild(1)->gameObject()->SetActive(true);
      } else {
        // An exact balance is enough: a price of 1000 with 1000 coins shows as affordable.
        bool affordable = value <= UnlockManager::Balance();
        setIcon(affordable);
        SetBackground(affordable ? 1 : 2);
        show(purchaseItem, true);
        show(rvPurchaseObj, false);
        if (Engine::GameObject* tag = purchaseItem.get())
          if (auto* img = tag->GetComponent<Engine::Image>()) {
            if (Engine::SpritePtr s = affordable ? canBuySprite : cannotBuySprite) img->sprite = s;
            img->color = affordable ? canBuyColor : cannotBuyColor;
          }
      }
      break;
    case UnlockableState::Default: break;
  }
}

void Unlockable::ButtonClick() {
  ConvertPremium();
  Zelvan::Fx::Taptic::Light();
  UnlockManager* manager = UnlockManager::instance();
  if (!manager) return;
  switch (state) {
    case UnlockableState::Locked: {
      if (isRVUnlock) {
        // Dead from the first press: a second tap while the video runs asks for nothing.
        if (videoPending_) return;
        videoPending_ = true;
        // The button may be destroyed while the video runs, so the callbacks hold a handle and
        // check it instead of using this.
        Engine::Handle<Unlockable> self(this);
        // Whatever the video's end (watched, failed, closed early, not ready), the
        // button comes back; only a watched one unlocks.
        Quilm::AD::OpenVideo(
            kVideoName,
            [self] {
              if (Unlockable* u = self.get()) u->ItemUnlockedWithRV();
            },
            {}, {},
            [self] {
              if (Unlockable* u = self.get()) u->videoPending_ = false;
            });
        return;
      }
      MoneyManager* money = MoneyManager::Instance();
      int balance = UnlockManager::Balance();
      // Balance can come from the save when there is no MoneyManager, but then nothing could take
      // the coins, so the purchase is refused as well.
      if (balance < value || !money) {
        if (UIManager* ui = UIManager::instance())
          ui->ShowFloatTip(LocalizerExtention::GetText(ML::shop::needCoins), 1.0f);
        return;
      }
      // The item is saved first and paid for after: a failure in between never costs coins.
      if (!manager->Select(type, listIndex, false)) return;
      money->Purchase(value);
      SelectItem();
      LocalizerExtention::Text(cashText.get(), std::to_string(UnlockManager::Balance()));
      if (Collectable3DList* list = cList.get()) list->PlayParticle();
      // Select refreshed this list while the old balance still held. After paying, items in all
      // three lists may have become too expensive, so every tag is judged again.
      manager->HandleAllLists();
      GAEventHandler::PurchasedItem(static_cast<int>(type), listIndex);
      return;
    }
    case UnlockableState::Unlocked:
      // No coins are at stake here, so the choice stands in memory even if the file cannot be
      // written.
      manager->Select(type, listIndex, true);
      SelectItem();
      return;
    case UnlockableState::Used:
    case UnlockableState::Default: return;
  }
}

void Unlockable::ItemUnlockedWithRV() {
  UnlockManager* manager = UnlockManager::instance();
  if (!manager || state != UnlockableState::Locked) return;  // owned meanwhile: nothing twice
  // The video has already been watched, so the unlock is kept even when saving fails.
  manager->Select(type, listIndex, true);
  SelectItem();
  if (Collectable3DList* list = cList.get()) list->PlayParticle();
  GAEventHandler::PurchasedItem(static_cast<int>(type), listIndex);
}

// The item selected is the one at index in listType, which need not be this one. An index outside
// the list changes nothing and announces nothing.
void Unlockable::SelectItemWithSave(UnlockList listType, int index) {
  UnlockManager* manager = UnlockManager::instance();
  if (!manager) return;
  manager->Select(listType, index, true);
  const auto& list = manager->List(listType);
  if (index >= 0 && index < static_cast<int>(list.size()))
    if (Unlockable* u = list[static_cast<size_t>(index)].get()) u->SelectItem();
}

// Called once the manager has made this item the used one (and saved it).
void Unlockable::SelectItem() {
  // Overrides that call this first raise their event with the looks already up to date.
  if (UnlockManager* m = UnlockManager::instance()) m->selectedSkinRV = false;
  state = UnlockableState::Used;
  HandleItemState();
  ShowPreview();
}
