#include "engine/core/Object.h"

namespace Engine {

InlineSlotTable<Object*, ObjectId>& ObjectTable::table() {
  static InlineSlotTable<Object*, ObjectId> objects;
  return objects;
}

Object::Object() : id_(ObjectTable::Add(this)) {}
Object::~Object() { ObjectTable::Remove(id_); }

}  // namespace Engine
