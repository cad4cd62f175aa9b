#pragma once
// UTF-8 stepping for text layout and text entry. Malformed bytes read as U+FFFD, one
// byte at a time, so bad input never stalls or overruns.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline uint32_t Next(const char*& p, const char* end) {
  auto byte = [](const char* q) { return static_cast<unsigned char>(*q); };
  unsigned char c = byte(p);
  if (c < 0x80) {
    ++p;
    return c;
  }
  int extra = (c >= 0xF0 && c < 0xF8) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC2 && c < 0xE0) ? 1 : -1;
  if (extra < 0 || end - p <= extra) {
    ++p;
    return 0xFFFD;
  }
  uint32_t cp = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char n = byte(p + i);
    if ((n & 0xC0) != 0x80) {
      ++p;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  p += extra + 1;
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
    return 0xFFFD;
  return cp;
}

inline size_t Length(std::string_view s) {
  size_t n = 0;
  for (const char *p = s.data(), *e = s.data() + s.size(); p < e; ++n) Next(p, e);
  return n;
}

// Byte length of the first `count` code points.
inline size_t PrefixBytes(std::string_view s, size_t count) {
  const char *p = s.data(), *e = s.data() + s.size();
  for (size_t i = 0; i < count && p < e; ++i) Next(p, e);
  return static_cast<size_t>(p - s.data());
}

// Removes the last code point (what backspace does).
inline void PopBack(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && s.size() - i < 4) --i;
  s.erase(i);
}

// CJK scripts break between any two characters; Latin text only at spaces.
inline bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

}  // namespace Engine::Utf8
