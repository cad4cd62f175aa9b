#pragma once
// Reading a localchannel.json text over the settings it refines. Kept apart from the
// channel itself so the settings files can be checked on their own.
#include <string>
#include <string_view>

#include "game/publisher/LocalChannel.h"

namespace Quilm {

// Applies the members of `text` (a JSON object) to `settings`. A text that is not a
// JSON object changes nothing and logs why, once; a member of the wrong type or out
// of range logs one line and leaves its setting as it was. `origin` names the file.
bool ApplyLocalChannelText(std::string_view text, const std::string& origin, LocalChannelSettings& settings);

// The same for a file; a missing file is no error and changes nothing.
bool ApplyLocalChannelFile(const std::string& path, LocalChannelSettings& settings);

}  // namespace Quilm
