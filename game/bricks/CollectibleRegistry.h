#pragma once
// Every brick of the level with the palette material it was created with.
//
// Order: bricks are walked by position. A new brick takes the most recently freed
// place if there is one, otherwise the next place at the end; so the order is
// insertion order with freed places reused, last freed first. Walkers rely on it
// (the bonus top-up keeps "the first" available bricks).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "game/contracts/ICollectible.h"

namespace Zelvan::Entity::Collectibles {

class CollectibleRegistry {
 public:
  // False (nothing changes) when the brick is already registered.
  bool Add(ICollectible* c, MaterialPtr material);
  bool Remove(const ICollectible* c);
  bool Contains(const ICollectible* c) const { return index_.count(Key(c)) != 0; }
  // The material the brick was registered with; null when it is not registered.
  MaterialPtr MaterialOf(const ICollectible* c) const;
  int Count() const { return count_ - freeCount_; }
  void Clear();

  // Calls f(ICollectible*, const MaterialPtr&) for every live brick, by position.
  // f must not add or remove; collect first (see Collect) to change the registry.
  template <class F>
  void ForEach(F&& f) const {
    for (int i = 0; i < count_; ++i) {
      const Entry& e = entries_[static_cast<size_t>(i)];
      if (!e.used) continue;
      if (ICollectible* c = e.key.get()) f(c, e.value);
    }
  }
  // Appends to `out` (cleared first) the live bricks for which pred holds, by position.
  template <class P>
  void Collect(std::vector<ICollectible*>& out, P&& pred) const {
    out.clear();
    ForEach([&](ICollectible* c, const MaterialPtr& m) {
      if (pred(c, m)) out.push_back(c);
    });
  }

 private:
  struct Entry {
    Engine::Handle<ICollectible> key;
    MaterialPtr value;
    int nextFree = -1;
    bool used = false;
  };
  static uint64_t Key(const ICollectible* c) {
    Engine::ObjectId id = c ? static_cast<const Engine::Object*>(c)->id() : Engine::ObjectId{};
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
  }
  std::vector<Entry> entries_;
  std::unordered_map<uint64_t, int> index_;
  int count_ = 0;      // places ever used
  int freeList_ = -1;  // most recently freed place
  int freeCount_ = 0;
};

}  // namespace Zelvan::Entity::Collectibles
