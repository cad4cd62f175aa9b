#pragma once
// The body family of a skin. Owned by the unlocks; the characters read it to pick a body.
#include <cstdint>

enum class SkinType : int32_t { Ragdoll = 0, Chibbi = 1, Astronaut = 2 };
