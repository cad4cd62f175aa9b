#pragma once
// The three unlock files ("skin.data", "brick.data", "color.data") in the
// persistent data folder. Each holds one record, serialised as .NET's
// BinaryFormatter writes it so that files move between builds of the game: a class
// (SkinUnlockData, BrickUnlockData or ColorUnlockData, in the game's main assembly)
// whose one member `state` is an array of exactly 100 UnlockableState values.
//
// Reading is tolerant: a missing file, a damaged one or a record of another shape
// logs one line and gives that list its defaults (item 0 used, the rest locked);
// the other lists are never touched. Writing rewrites the whole file through a
// temporary file renamed over the old one, so a crash leaves the old or the new
// file, never half of one.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/meta/UnlockableState.h"

namespace UnlockFiles {

inline constexpr int kCapacity = 100;  // entries per file; a list holds at most this many items
using Record = std::array<UnlockableState, kCapacity>;

const char* FileName(UnlockList list);   // "skin.data", ...
const char* ClassName(UnlockList list);  // "SkinUnlockData", ...
// Folder "/" name.
std::string PathIn(const std::string& folder, UnlockList list);

// The file's bytes for a record.
std::vector<uint8_t> Encode(UnlockList list, const Record& record);
void Encode(UnlockList list, const Record& record, std::vector<uint8_t>& out);
// The record in a file's bytes; false with a one-line reason when the bytes are not
// a record of this list's class.
bool Decode(UnlockList list, std::span<const uint8_t> bytes, Record& record, std::string& error);

// What a load found.
enum class LoadOutcome { Loaded, Missing, Damaged };

// The states of a list of `itemCount` items (at most kCapacity are kept) from the
// file in `folder`. Stored Default entries load as Locked; a list without a used
// item uses item 0, and of several used items the first stays used and the others
// become owned. A missing or damaged file logs one line and gives the defaults.
LoadOutcome Load(UnlockList list, const std::string& folder, int itemCount, std::vector<UnlockableState>& states);
// The defaults of a list: item 0 used, every other item locked.
std::vector<UnlockableState> Defaults(int itemCount);

// Writes the states of a list (entries past the list stay Default). Returns false,
// after logging the reason, when the file could not be written; the old file is
// then still whole.
bool Save(UnlockList list, const std::string& folder, std::span<const UnlockableState> states);

}  // namespace UnlockFiles
