#include "engine/core/Object.h"

namespace Engine {

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
  static std::vector<Slot> s(1);  // slot 0 stays empty so a default id is none
  return s;
}
std::vector<uint32_t>& ObjectTable::freeList() {
  static std::vector<uint32_t> f;
  return f;
}

ObjectId ObjectTable::Add(Object* object) {
  auto& s = slots();
  auto& f = freeList();
  uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].object = object;
  return {index, s[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].object = nullptr;
  ++s[id.index].generation;
  freeList().push_back(id.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (auto& slot : slots()) n += slot.object != nullptr;
  return n;
}

Object::Object() : id_(ObjectTable::Add(this)) {}
Object::~Object() { ObjectTable::Remove(id_); }

}  // namespace Engine
