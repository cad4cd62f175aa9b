// Builds MS-NRBF byte strings field by field, little-endian as the format is, so a
// test can spell out a stream record by record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct NrbfBytes {
  std::vector<uint8_t> b;
  NrbfBytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  NrbfBytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  // LengthPrefixedString; every string in the tests is shorter than 128 bytes, so
  // its length is one byte.
  NrbfBytes& Str(const std::string& s) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // SerializationHeaderRecord: root id, header id -1, version 1.0.
  NrbfBytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
};

}  // namespace TestSupport
