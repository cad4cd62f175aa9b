#pragma once
// The name filter of the channel's platform services. Until the word list is
// shipped every name passes.
#include <string>

namespace Quilm {

class ForbiddenWords {
 public:
  static bool isForbidden(const std::string&) { return false; }
};

}  // namespace Quilm
