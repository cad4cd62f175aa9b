#pragma once
// Reads an MS-NRBF stream into a Graph. Accepts every record a BinaryFormatter
// writes for data (class, array, string, null, reference and library records, in
// any order the format allows and with or without member type information);
// method-call records are refused.
//
// Contract: never reads outside `bytes`; refuses, with one line in `error` naming
// the fault and its byte offset, truncated input, unknown record or type codes,
// lengths beyond what the remaining bytes could hold (or beyond the element cap),
// duplicate ids, references to missing objects and nesting deeper than a cap.
// On failure `out` is left empty.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/serial/NrbfGraph.h"

namespace Engine::Nrbf {

struct ReadLimits {
  size_t maxValues = size_t(1) << 20;  // members plus array elements of the whole graph
  int maxDepth = 64;                   // objects written inline inside one another
};

bool Read(std::span<const uint8_t> bytes, Graph& out, std::string& error, const ReadLimits& limits = {});

}  // namespace Engine::Nrbf
