#pragma once
// The windowed run: a 540 x 960 portrait window, real-time frames, the GL device
// attached to the render system.
#include <functional>

#include "app/Options.h"

namespace App {

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY set and SDL video up.
bool HasDisplay();

// Returned by RunWindowed when no window could be opened (nothing has run yet).
constexpr int kNoWindow = -1;

// Runs frames until the window closes, the game quits, or --frames / --seconds
// run out; afterFrame runs after each engine frame. With --screenshot the last
// frame is written as PNG. Returns the exit code, or kNoWindow.
int RunWindowed(const Options& options, const std::function<void()>& afterFrame);

}  // namespace App
