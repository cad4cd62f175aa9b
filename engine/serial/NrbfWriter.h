#pragma once
// Writes a Graph as the .NET BinaryFormatter lays it out, so that a file written
// here is byte for byte the one that runtime writes for the same objects:
// - ids come from one counter starting at 1 for the root; libraries take the next
//   id when first needed; a value-type object takes the negated next id and is
//   written inline where it is used; other objects are referenced by id and written
//   after the object that first refers to them, in that order; a string is written
//   inline at its first use and referenced afterwards;
// - the first object of a class carries its member names and types
//   (ClassWithMembersAndTypes, or the System form for the system library), later
//   ones only point at it (ClassWithId);
// - a single-dimension array of primitives, of objects or of strings uses its short
//   record, any other array a BinaryArray; runs of null elements are one record.
// The graph must be consistent (member types matching values); it is not checked.
#include <cstdint>
#include <vector>

#include "engine/serial/NrbfGraph.h"

namespace Engine::Nrbf {

std::vector<uint8_t> Write(const Graph& graph);
// The same into a caller's buffer (cleared first), so a repeated save reuses it.
void Write(const Graph& graph, std::vector<uint8_t>& out);

}  // namespace Engine::Nrbf
