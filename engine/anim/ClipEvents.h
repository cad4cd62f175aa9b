#pragma once
// Which events a play head passes. Play time is unbounded seconds since the clip
// started (at the clip's rate); a looping clip repeats every length, any other
// clip holds at its end. Each event fires once per pass: loops fire it again.
#include <cmath>

#include "engine/anim/AnimationClip.h"

namespace Engine::ClipEvents {

// A frame that spans more passes than this (a huge dt on a tiny clip) fires the
// last ones only, rather than stalling the frame.
inline constexpr int MaxPassesPerStep = 64;

// Fires events with clip time in (from, to] of one pass, or [from, to] when
// includeFrom. fire(event) returns false to stop; so does this.
template <class Fire>
bool FirePass(const AnimationClip& clip, double from, double to, bool includeFrom, Fire&& fire) {
  for (const AnimationEvent& e : clip.Events()) {
    double t = e.time;
    if (t > to) break;
    if (t < from || (t == from && !includeFrom)) continue;
    if (!fire(e)) return false;
  }
  return true;
}

// From play time `from` to `to` (from <= to); `loop` repeats the clip, else it
// holds at its end. includeFrom: a fresh start, where events at exactly `from`
// are due too.
template <class Fire>
bool FireBetween(const AnimationClip& clip, double from, double to, bool loop, bool includeFrom, Fire&& fire) {
  double length = clip.Length();
  if (clip.Events().empty() || to < from) return true;
  if (!loop || length <= 0.0) {
    double a = std::min(from, std::max(length, 0.0)), b = std::min(to, std::max(length, 0.0));
    if (b == a && !includeFrom) return true;
    return FirePass(clip, a, b, includeFrom, fire);
  }
  double firstPass = std::floor(from / length), lastPass = std::floor(to / length);
  if (lastPass - firstPass > MaxPassesPerStep) {
    firstPass = lastPass - MaxPassesPerStep;
    from = firstPass * length;
    includeFrom = true;
  }
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    double start = pass * length;
    bool first = pass == firstPass;
    double a = first ? from - start : 0.0;
    double b = pass == lastPass ? to - start : length;
    if (!FirePass(clip, a, b, first ? includeFrom : true, fire)) return false;
  }
  return true;
}

}  // namespace Engine::ClipEvents
