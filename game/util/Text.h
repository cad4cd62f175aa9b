#pragma once
// Small text helpers shared by the publisher and the game parameters.
#include <cctype>
#include <string>

namespace Zelvan::Utility {

// The text without leading and trailing white space.
inline std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

}  // namespace Zelvan::Utility
