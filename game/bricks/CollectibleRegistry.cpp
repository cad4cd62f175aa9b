/*
 * Keeps bricks in numbered places, with a hash index from object id to place. Add and Remove
 * change both together, and freed places form a linked list through nextFree.
 */
#include "game/bricks/CollectibleRegistry.h"

namespace Zelvan::Entity::Collectibles {

bool CollectibleRegistry::Add(ICollectible* c, MaterialPtr material) {
  if (!c || Contains(c)) return false;
  int at;
  if (freeCount_ > 0) {
    at = freeList_;
    // After places 2 and then 5 are freed, the list runs 5, 2, -1: this brick takes 5 and 2
    // becomes the head.
    freeList_ = entries_[static_cast<size_t>(at)].nextFree;
    --freeCount_;
  } else {
    at = count_++;
    if (static_cast<size_t>(at) >= entries_.size()) entries_.resize(static_cast<size_t>(at) + 1);
  }
  Entry& e = entries_[static_cast<size_t>(at)];
  e.key = c;
  e.value = std::move(material);
  e.nextFree = -1;
  e.used = true;
  index_[Key(c)] = at;
  return true;
}

bool CollectibleRegistry::Remove(const ICollectible* c) {
  auto it = index_.find(Key(c));
  if (it == index_.end()) return false;
  Entry& e = entries_[static_cast<size_t>(it->second)];
  // The entry is emptied but stays in the vector, so the places stored in the index stay right.
  e.key.reset();
  e.value.reset();
  e.used = false;
  e.nextFree = freeList_;
  freeList_ = it->second;
  ++freeCount_;
  index_.erase(it);
  return true;
}

MaterialPtr CollectibleRegistry::MaterialOf(const ICollectible* c) const {
  auto it = index_.find(Key(c));
  return it == index_.end() ? nullptr : entries_[static_cast<size_t>(it->second)].value;
}

void CollectibleRegistry::Clear() {
  entries_.clear();
  index_.clear();
  count_ = 0;
  freeList_ = -1;
  freeCount_ = 0;
}

}  // namespace Zelvan::Entity::Collectibles
