/*
 * Ties an object's table slot to its lifetime: claimed on construction, released on destruction.
 */
#include "engine/core/Object.h"

namespace Engine {

Object::Object() : id_(ObjectTable::Add(this)) {}
Object::~Object() { ObjectTable::Remove(id_); }

}  // namespace Engine
