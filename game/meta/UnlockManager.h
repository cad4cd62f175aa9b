#pragma once
// Owner of the three cosmetic item lists (skins, brick styles, colours): their states,
// kept in the unlock files, and the announcements of what is in use. The item buttons
// are the children of the three authored list parents, in child order.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "game/contracts/GameEvents.h"
#include "game/meta/UnlockableState.h"

class Unlockable;
class SkinObject;
class CollectableObject;

class UnlockManager : public Engine::Behaviour {
 public:
  static constexpr int kListPrice = 500;  // a skin or brick style costs listIndex x this

  // Brick style index, colour index.
  static inline auto& OnSaveDataHandled = Zelvan::Events::Cosmetics::OnSaveDataHandled;
  static SkinType lastType() { return Zelvan::Events::Cosmetics::lastType; }
  static UnlockManager* instance() { return instance_.get(); }

  int unlockLevelIndex = 0;
  std::vector<Engine::SpritePtr> leftImages, rightImages;
  Engine::Handle<Engine::Transform> skinMain, collectableMain, colorMain;
  bool selectedSkinRV = false;
  // Where the unlock files live; empty: the persistent data folder.
  std::string dataFolder;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  const std::vector<Engine::Handle<Unlockable>>& List(UnlockList list) const { return lists_[Index(list)]; }
  std::vector<UnlockableState> States(UnlockList list) const;

  void HandleLists(UnlockList list);
  void HandleAllLists();
  // Sets one state, saves that list's file and refreshes its looks. False (logged,
  // nothing changed in memory) when the file could not be written.
  bool ChangeItemValue(UnlockList list, int index, UnlockableState us);
  // Makes item `index` the one used item of its list: the previous used item becomes
  // owned, and the whole list is saved at once, so the file never holds a list without
  // a used item. When the file cannot be written the states stay as they were unless
  // keepOnFailure (the change then lives until the next save that works).
  bool Select(UnlockList list, int index, bool keepOnFailure);

  bool SaveList(UnlockList list);
  void SaveSkinData() { SaveList(UnlockList::Skins); }
  void SaveCollectableData() { SaveList(UnlockList::Bricks); }
  void SaveColorData() { SaveList(UnlockList::Colors); }
  void LoadList(UnlockList list);
  void LoadSkinData() { LoadList(UnlockList::Skins); }
  void LoadCollectableData() { LoadList(UnlockList::Bricks); }
  void LoadColorData() { LoadList(UnlockList::Colors); }

  Engine::SpritePtr ReturnImage(bool left) const;
  SkinObject* GetSkinObject(int index) const;
  CollectableObject* GetCollectableObject(int index) const;
  int GetSkinCount() const { return static_cast<int>(lists_[0].size()); }
  SkinObject* GetLockedSkin(int lastUnclaimed) const;
  CollectableObject* GetLockedCollectable() const;
  int GetCharacterSkinIndex(const SkinObject* skin) const;
  int GetCollectibleIndex(const CollectableObject* collectable) const;
  int GetUsedCharacterSkinIndex() const { return UsedIndex(UnlockList::Skins); }
  int GetUsedCollectibleSkinIndex() const { return UsedIndex(UnlockList::Bricks); }
  int GetUsedCharacterColorIndex() const { return UsedIndex(UnlockList::Colors); }
  void ChangeUsedCharacterSkin();
  // Video items are shown only while a video can play.
  void RefreshRvSkinButtons();

  // The balance the price tags compare with.
  static int Balance();
  std::string Folder() const;

  static void ResetForTests();

 private:
  static int Index(UnlockList list) { return static_cast<int>(list); }
  int UsedIndex(UnlockList list) const;
  void Build(UnlockList list, const Engine::Handle<Engine::Transform>& parent);
  std::vector<Engine::Handle<Unlockable>> lists_[3];
  static inline Engine::Handle<UnlockManager> instance_;
};
