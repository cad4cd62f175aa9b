/*
 * Cuts the two compiled-in text blocks into lists of names. Each list is a function-local static,
 * so the returned reference stays valid while the program runs.
 */
#include "game/ui/NickNames.h"

#include "game/util/Text.h"

namespace ML {
namespace {
#include "game/ui/NickNamesData.inc"
}  // namespace

const char* NickNames::cnBlock() { return kCnNicksBlock; }
const char* NickNames::enBlock() { return kEnNicksBlock; }

std::vector<std::string> NickNames::Split(const char* block) {
  std::vector<std::string> out;
  std::string text = block ? block : "";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    // The last line needs no line feed: "Ann\r\nBob" gives Ann and Bob, then start moves past the
    // size and ends the loop. A null block gives an empty list.
    if (end == std::string::npos) end = text.size();
    std::string line = Zelvan::Utility::Trim(text.substr(start, end - start));  // drops the CR too
    if (!line.empty()) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

const std::vector<std::string>& NickNames::cnNicks() {
  static const std::vector<std::string> list = Split(kCnNicksBlock);
  return list;
}

const std::vector<std::string>& NickNames::enNicks() {
  static const std::vector<std::string> list = Split(kEnNicksBlock);
  return list;
}

}  // namespace ML
