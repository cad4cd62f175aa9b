#pragma once
#include "app/Options.h"

namespace App {
// Boots the game and runs frames until the options say stop; returns the exit code.
int Run(const Options& options);
}  // namespace App
