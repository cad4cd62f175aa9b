#pragma once
// Generational ids and the slot table behind them: a stale id (its entry removed,
// its slot maybe reused) never reaches the new entry. Index 0 is "none" everywhere.
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Engine {

template <class Tag>
struct SlotId {
  uint32_t index = 0;  // slot + 1; 0 is none
  uint32_t generation = 0;
  static constexpr SlotId None() { return {}; }
  constexpr bool IsNone() const { return index == 0; }
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const SlotId&) const = default;
};

namespace detail {
[[noreturn]] inline void StaleSlot(const char* table, uint32_t index, uint32_t generation) {
  std::fprintf(stderr, "%s: stale or none id (index %u, generation %u): the owner kept an id past Remove\n", table,
               index, generation);
  assert(false && "stale id: drop ids when their entry is removed");
  std::abort();
}
}  // namespace detail

// Entries are heap-allocated once and stay in place, so pointers to them are stable
// while the entry lives. Slots are reused through a free list.
template <class T, class Id>
class SlotTable {
 public:
  template <class... Args>
  Id Add(Args&&... args) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.value = std::make_unique<T>(std::forward<Args>(args)...);
    ++live_;
    return {slot + 1, s.generation};
  }
  bool Remove(Id id) {
    if (!Get(id)) return false;
    Slot& s = slots_[id.index - 1];
    s.value.reset();
    ++s.generation;
    free_.push_back(id.index - 1);
    --live_;
    return true;
  }
  // Null for none or a stale id: callers that may legitimately hold a stale id.
  T* Get(Id id) const {
    if (id.index == 0 || id.index > slots_.size()) return nullptr;
    const Slot& s = slots_[id.index - 1];
    return s.generation == id.generation ? s.value.get() : nullptr;
  }
  // For callers whose id must be live: a stale id here is a bug in the caller.
  T& Expect(Id id) const {
    T* v = Get(id);
    if (!v) detail::StaleSlot("SlotTable", id.index, id.generation);
    return *v;
  }
  bool Contains(Id id) const { return Get(id) != nullptr; }
  size_t Size() const { return live_; }
  // Raw slot access for dense passes: Capacity() slots, At() null when free.
  size_t Capacity() const { return slots_.size(); }
  T* At(size_t slot) const { return slots_[slot].value.get(); }
  Id IdAt(size_t slot) const { return {static_cast<uint32_t>(slot + 1), slots_[slot].generation}; }
  void Clear() {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].value) Remove(IdAt(i));
  }

 private:
  struct Slot {
    std::unique_ptr<T> value;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

// The same ids over values kept in the slot array itself: no allocation per entry,
// for hot tables of small values (object pointers, routine records). Pointers to
// entries are NOT stable: Add may move every entry, so hold ids, not pointers,
// across an Add. A removed entry is reset to T{}.
template <class T, class Id>
class InlineSlotTable {
 public:
  template <class... Args>
  Id Add(Args&&... args) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.value = T(std::forward<Args>(args)...);
    s.live = true;
    ++live_;
    return {slot + 1, s.generation};
  }
  bool Remove(Id id) {
    if (!Get(id)) return false;
    Slot& s = slots_[id.index - 1];
    s.value = T{};
    s.live = false;
    ++s.generation;
    free_.push_back(id.index - 1);
    --live_;
    return true;
  }
  // Like Remove, but the slot is not handed out again before ReleaseRetired: for
  // owners that still match records keyed by slot from before the removal.
  bool Retire(Id id) {
    if (!Get(id)) return false;
    Slot& s = slots_[id.index - 1];
    s.value = T{};
    s.live = false;
    ++s.generation;
    retired_.push_back(id.index - 1);
    --live_;
    return true;
  }
  // Retired slots become free in the order they were retired.
  void ReleaseRetired() {
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
  }
  void Reserve(size_t slots) { slots_.reserve(slots); }
  T* Get(Id id) {
    if (id.index == 0 || id.index > slots_.size()) return nullptr;
    Slot& s = slots_[id.index - 1];
    return s.live && s.generation == id.generation ? &s.value : nullptr;
  }
  const T* Get(Id id) const { return const_cast<InlineSlotTable*>(this)->Get(id); }
  T& Expect(Id id) {
    T* v = Get(id);
    if (!v) detail::StaleSlot("InlineSlotTable", id.index, id.generation);
    return *v;
  }
  bool Contains(Id id) const { return Get(id) != nullptr; }
  size_t Size() const { return live_; }
  size_t Capacity() const { return slots_.size(); }
  T* At(size_t slot) { return slots_[slot].live ? &slots_[slot].value : nullptr; }
  const T* At(size_t slot) const { return slots_[slot].live ? &slots_[slot].value : nullptr; }
  Id IdAt(size_t slot) const { return {static_cast<uint32_t>(slot + 1), slots_[slot].generation}; }
  // Every id issued so far reads as stale afterwards; slots are then handed out
  // from the first one on, as a fresh table would.
  void Clear() {
    free_.clear();
    retired_.clear();
    for (size_t i = slots_.size(); i-- > 0;) {
      Slot& s = slots_[i];
      if (s.live) {
        s.value = T{};
        s.live = false;
        ++s.generation;
      }
      free_.push_back(static_cast<uint32_t>(i));
    }
    live_ = 0;
  }

 private:
  struct Slot {
    T value{};
    uint32_t generation = 1;
    bool live = false;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> retired_;
  size_t live_ = 0;
};

}  // namespace Engine
