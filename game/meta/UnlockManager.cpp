/*
 * Keeps the states of the shop items in memory and in one file per list, and tells the rest of the
 * game which items are in use. Awake collects the items under the three parents; Start then loads
 * their states and announces the used skin, brick style and colour, so a state read before Start
 * is not yet the saved one. Later changes go through ChangeItemValue or Select, which set the
 * states, write the list and then refresh its buttons. The position of an item in its list ties
 * this together: saved states, lookups and events all use it.
 */
#include "game/meta/UnlockManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/SaveSystem.h"
#include "game/meta/CollectableObject.h"
#include "game/meta/MoneyManager.h"
#include "game/meta/SkinObject.h"
#include "game/meta/UnlockFiles.h"
#include "game/publisher/AD.h"

using Zelvan::Events::Cosmetics;

void UnlockManager::Awake() {
  // A second manager leaves before Build, and Start repeats this check so that a duplicate loads
  // and announces nothing.
  if (instance_ && instance_.get() != this) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
  unlockLevelIndex = Zelvan::Save::SaveSystem::CurrentThemeIndex();
  Build(UnlockList::Skins, skinMain);
  Build(UnlockList::Bricks, collectableMain);
  Build(UnlockList::Colors, colorMain);
}

void UnlockManager::OnDestroy() {
  // A duplicate going away must not clear the reference to the manager in use.
  if (instance_.get() == this) instance_ = nullptr;
}

void UnlockManager::Build(UnlockList list, const Engine::Handle<Engine::Transform>& parent) {
  auto& items = lists_[Index(list)];
  items.clear();
  Engine::Transform* p = parent.get();
  if (!p) {
    Engine::Log::Error(Engine::Cat("UnlockManager: list ", Index(list), " has no parent; it stays empty"));
    return;
  }
  for (int i = 0; i < p->childCount(); ++i) {
    Unlockable* u = p->GetChild(i)->gameObject()->GetComponent<Unlockable>();
    // Children without an Unlockable take no index: with items at children 0 and 2 only, the
    // second item gets listIndex 1.
    if (!u) continue;
    if (static_cast<int>(items.size()) >= UnlockFiles::kCapacity) {
      Engine::Log::Error(Engine::Cat("UnlockManager: list ", Index(list), " holds more than ", UnlockFiles::kCapacity,
                                     " items; the rest are left out"));
      break;
    }
    // The array index is what the files and the events carry.
    u->listIndex = static_cast<int>(items.size());
    // The default price is computed from listIndex, so the index has to be set first.
    u->SetValue();
    items.emplace_back(u);
  }
}

void UnlockManager::Start() {
  if (instance_.get() != this) return;
  // All three lists are loaded before anything is announced, because the announced indices are
  // searched for in the loaded states.
  LoadSkinData();
  LoadCollectableData();
  LoadColorData();
  ChangeUsedCharacterSkin();
  OnSaveDataHandled.Raise(GetUsedCollectibleSkinIndex(), GetUsedCharacterColorIndex());
}

std::string UnlockManager::Folder() const {
  return dataFolder.empty() ? Engine::Application::persistentDataPath() : dataFolder;
}

int UnlockManager::Balance() {
  MoneyManager* m = MoneyManager::Instance();
  // Without a MoneyManager the saved coins stand in, so price tags can still be judged.
  return m ? m->cash : Zelvan::Save::SaveSystem::Coins();
}

std::vector<UnlockableState> UnlockManager::States(UnlockList list) const {
  std::vector<UnlockableState> out;
  // An item that is gone still yields an entry, Locked, so the entries after it keep their
  // positions in the file.
  for (const auto& h : lists_[Index(list)]) out.push_back(h ? h->state : UnlockableState::Locked);
  return out;
}

void UnlockManager::LoadList(UnlockList list) {
  auto& items = lists_[Index(list)];
  std::vector<UnlockableState> states;
  UnlockFiles::Load(list, Folder(), static_cast<int>(items.size()), states);
  for (size_t i = 0; i < items.size(); ++i)
    if (Unlockable* u = items[i].get()) {
      // An item with no loaded entry starts Locked; with 5 items and 3 states, items 3 and 4 are
      // locked.
      u->state = i < states.size() ? states[i] : UnlockableState::Locked;
      u->HandleItemState();
    }
}

bool UnlockManager::SaveList(UnlockList list) { return UnlockFiles::Save(list, Folder(), States(list)); }

void UnlockManager::HandleLists(UnlockList list) {
  for (auto& h : lists_[Index(list)])
    if (Unlockable* u = h.get()) u->UpdateItemState();
}

void UnlockManager::HandleAllLists() {
  HandleLists(UnlockList::Skins);
  HandleLists(UnlockList::Bricks);
  HandleLists(UnlockList::Colors);
}

// Changes this one entry and leaves the others alone, so moving the used mark is the job of
// Select. The buttons are refreshed only after the save worked; on failure the old state is put
// back and false is returned.
bool UnlockManager::ChangeItemValue(UnlockList list, int index, UnlockableState us) {
  auto& items = lists_[Index(list)];
  if (index < 0 || index >= static_cast<int>(items.size()) || !items[static_cast<size_t>(index)]) return false;
  Unlockable* u = items[static_cast<size_t>(index)].get();
  UnlockableState before = u->state;
  u->state = us;
  if (!SaveList(list)) {
    u->state = before;
    return false;
  }
  HandleLists(list);
  return true;
}

// Takes a snapshot, turns the used entry into an owned one, marks the new one and saves once. From
// Used, Locked, Unlocked, selecting index 2 gives Unlocked, Locked, Used. With keepOnFailure the
// result can be false although the new selection stands in memory.
bool UnlockManager::Select(UnlockList list, int index, bool keepOnFailure) {
  auto& items = lists_[Index(list)];
  if (index < 0 || index >= static_cast<int>(items.size()) || !items[static_cast<size_t>(index)]) return false;
  std::vector<UnlockableState> before = States(list);
  for (size_t i = 0; i < items.size(); ++i)
    if (Unlockable* u = items[i].get(); u && u->state == UnlockableState::Used) u->state = UnlockableState::Unlocked;
  items[static_cast<size_t>(index)]->state = UnlockableState::Used;
  bool saved = SaveList(list);
  if (!saved && !keepOnFailure) {
    for (size_t i = 0; i < items.size(); ++i)
      if (Unlockable* u = items[i].get()) u->state = before[i];
    HandleLists(list);
    return false;
  }
  HandleLists(list);
  return saved;
}

// Returns 0 when no item is used, which callers cannot tell from the first item being used.
int UnlockManager::UsedIndex(UnlockList list) const {
  const auto& items = lists_[Index(list)];
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->state == UnlockableState::Used) return static_cast<int>(i);
  return 0;
}

Engine::SpritePtr UnlockManager::ReturnImage(bool left) const {
  const auto& images = left ? leftImages : rightImages;
  if (unlockLevelIndex < 0 || unlockLevelIndex >= static_cast<int>(images.size())) return nullptr;
  return images[static_cast<size_t>(unlockLevelIndex)];
}

SkinObject* UnlockManager::GetSkinObject(int index) const {
  const auto& items = lists_[0];
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return dynamic_cast<SkinObject*>(items[static_cast<size_t>(index)].get());
}

CollectableObject* UnlockManager::GetCollectableObject(int index) const {
  const auto& items = lists_[1];
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return dynamic_cast<CollectableObject*>(items[static_cast<size_t>(index)].get());
}

SkinObject* UnlockManager::GetLockedSkin(int lastUnclaimed) const {
  // The search starts after lastUnclaimed, so -1 covers the whole list and 4 begins at item 5.
  for (int i = lastUnclaimed + 1; i < GetSkinCount(); ++i)
    if (SkinObject* s = GetSkinObject(i); s && s->state == UnlockableState::Locked) return s;
  return nullptr;
}

CollectableObject* UnlockManager::GetLockedCollectable() const {
  // The first two brick styles are never chest rewards.
  for (int i = 2; i < static_cast<int>(lists_[1].size()); ++i)
    if (CollectableObject* c = GetCollectableObject(i); c && c->state == UnlockableState::Locked) return c;
  return nullptr;
}

int UnlockManager::GetCharacterSkinIndex(const SkinObject* skin) const {
  for (size_t i = 0; i < lists_[0].size(); ++i)
    if (skin && lists_[0][i].get() == skin) return static_cast<int>(i);
  return -1;
}

int UnlockManager::GetCollectibleIndex(const CollectableObject* collectable) const {
  for (size_t i = 0; i < lists_[1].size(); ++i)
    if (collectable && lists_[1][i].get() == collectable) return static_cast<int>(i);
  return -1;
}

void UnlockManager::ChangeUsedCharacterSkin() {
  for (size_t i = 0; i < lists_[0].size(); ++i) {
    SkinObject* s = GetSkinObject(static_cast<int>(i));
    if (!s || s->state != UnlockableState::Used) continue;
    // The shared last type and index are set before the event, so a listener that reads them sees
    // the skin being announced.
    Cosmetics::lastType = s->_type;
    Cosmetics::lastSkinIndex = static_cast<int>(i);
    SkinObject::OnSkinChange.Raise(static_cast<int>(i), s->_type);
  }
}

void UnlockManager::RefreshRvSkinButtons() {
  std::vector<Unlockable*> video;
  for (auto& list : lists_)
    for (auto& h : list)
      if (Unlockable* u = h.get(); u && u->NeedRvUnlock()) video.push_back(u);
  // The video is asked for only when some locked item needs one.
  if (video.empty()) return;
  bool ready = Quilm::AD::IsVideoReady(Unlockable::kVideoName, true);
  for (Unlockable* u : video) u->gameObject()->SetActive(ready);
}

void UnlockManager::ResetForTests() {
  instance_ = nullptr;
  Cosmetics::lastType = SkinType::Ragdoll;
  Cosmetics::lastSkinIndex = -1;
}
