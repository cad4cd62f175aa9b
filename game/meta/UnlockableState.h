#pragma once
// State of one shop item. The numbers are stored in the unlock files; never
// renumber them.
#include <cstdint>

enum class UnlockableState : int32_t {
  Default = 0,   // no record (an entry beyond the list when the file was written)
  Used = 1,      // owned and selected, exactly one per list
  Unlocked = 2,  // owned
  Locked = 3,
};

// The three item lists, numbered as the shop's tabs.
enum class UnlockList : int32_t { Skins = 0, Bricks = 1, Colors = 2 };
