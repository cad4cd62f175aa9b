#pragma once
// The built-in nickname lists for the AI opponents' name tags.
#include <string>
#include <vector>

namespace ML {

class NickNames {
 public:
  // The list of a language, built on first request from its text block (split at
  // line feeds, every line trimmed, empty lines dropped) and kept.
  static const std::vector<std::string>& cnNicks();
  static const std::vector<std::string>& enNicks();
  // The blocks as authored: one name per line, CR LF line ends.
  static const char* cnBlock();
  static const char* enBlock();
  static std::vector<std::string> Split(const char* block);
};

}  // namespace ML
