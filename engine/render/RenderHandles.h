#pragma once
// Generational handles for render world entries and the table behind them. A
// handle to a destroyed entry stays invalid even after its slot is reused.
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

template <class Tag>
struct RenderHandle {
  uint32_t index = 0;       // slot + 1; 0 is none
  uint32_t generation = 0;
  constexpr bool IsNone() const { return index == 0; }
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const RenderHandle&) const = default;
};

using RendererId = RenderHandle<struct RendererTag>;
using TrailId = RenderHandle<struct TrailTag>;
using ParticlesId = RenderHandle<struct ParticlesTag>;

// Slots reused through a free list; entries stay in place (stable addresses).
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
    T* v = Get(id);
    if (!v) return false;
    Slot& s = slots_[id.index - 1];
    s.value.reset();
    ++s.generation;
    free_.push_back(id.index - 1);
    --live_;
    return true;
  }
  T* Get(Id id) const {
    if (id.index == 0 || id.index > slots_.size()) return nullptr;
    const Slot& s = slots_[id.index - 1];
    return s.generation == id.generation ? s.value.get() : nullptr;
  }
  size_t Size() const { return live_; }
  // Raw slot access for dense passes: Capacity() slots, At() null when free.
  size_t Capacity() const { return slots_.size(); }
  T* At(size_t slot) const { return slots_[slot].value.get(); }
  Id IdAt(size_t slot) const { return {static_cast<uint32_t>(slot + 1), slots_[slot].generation}; }

 private:
  struct Slot {
    std::unique_ptr<T> value;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace Engine
