// The three kinds of shop item: what selecting each announces.
#include "engine/core/Runtime.h"
#include "game/bricks/ColorPalette.h"
#include "game/characters/PlayerModelColorSetter.h"
#include "game/meta/CollectableObject.h"
#include "game/meta/ColorChange.h"
#include "game/meta/SkinObject.h"
#include "game/meta/UnlockManager.h"

using Zelvan::Events::Cosmetics;

void SkinObject::Awake() {
  type = UnlockList::Skins;
  Unlockable::Awake();
}

void SkinObject::SelectItem() {
  Unlockable::SelectItem();
  Cosmetics::lastType = _type;
  Cosmetics::lastSkinIndex = listIndex;
  OnSkinChange.Raise(listIndex, _type);
}

void SkinObject::SelectItemWithSave(UnlockList listType, int index) {
  // The base selects and announces through the item's own SelectItem.
  Unlockable::SelectItemWithSave(listType, index);
}

void CollectableObject::Awake() {
  type = UnlockList::Bricks;
  Unlockable::Awake();
}

void CollectableObject::SelectItem() {
  Unlockable::SelectItem();
  OnCollectibleChange.Raise(listIndex);
}

void ColorChange::Awake() {
  type = UnlockList::Colors;
  Unlockable::Awake();
}

void ColorChange::SelectItem() {
  if (UnlockManager* m = UnlockManager::instance()) m->selectedSkinRV = false;
  state = UnlockableState::Used;
  HandleItemState();
  int used = UnlockManager::instance() ? UnlockManager::instance()->GetUsedCharacterColorIndex() : listIndex;
  OnColorChange.Raise(used);
  // The palette has just put the new colour first: the preview wears entry 0.
  AtlasPtr first = Zelvan::DataHolders::ColorHolder::GetAtlas(0);
  if (!first) return;
  for (auto* setter : Engine::Runtime::FindObjectsOfType<Zelvan::Utility::PlayerModelColorSetter>(true))
    if (!setter->GetComponent<ColorSelector>()) setter->SetMaterial(first->atlasMaterial);
}
