/*
 * Runs one named clip at a time over a single pose shared by the clips added. Play picks a clip
 * and samples its start; each Update then moves the unbounded play time on, fires the events
 * passed, and folds that time into clip time to sample. Play and Stop bump serial_, so when an
 * event callback calls either, the update under way ends before it can overwrite the result.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipEvents.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
const std::string kNone;
}

void ClipPlayer::AddClip(AnimationClipPtr clip, std::string name) {
  if (!clip) return;
  if (name.empty()) name = clip->Name();
  // Bind has to come before BindTo, which works out the clip's indices against this pose.
  pose_.Bind(*clip);
  int existing = Find(name);
  Entry entry{std::move(name), clip, clip->BindTo(pose_)};
  // Replacing in place keeps every index as it was, so current_ stays valid.
  if (existing >= 0) clips_[static_cast<size_t>(existing)] = std::move(entry);
  else clips_.push_back(std::move(entry));
  pose_.ResetToRest();
}

int ClipPlayer::Find(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool ClipPlayer::Play(std::string_view name) {
  int i = name.empty() ? (clips_.empty() ? -1 : 0) : Find(name);
  if (i < 0) {
    Log::Warning(Cat("ClipPlayer: no clip '", name, "'"));
    return false;
  }
  current_ = i;
  playing_ = true;
  fresh_ = true;
  time_ = 0.0;
  ++serial_;
  Sample();
  return true;
}

// current_ and time_ are kept, so the pose and CurrentClip stay as they were.
void ClipPlayer::Stop() {
  playing_ = false;
  ++serial_;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  return playing_ && current_ >= 0 && clips_[static_cast<size_t>(current_)].name == name;
}

const std::string& ClipPlayer::CurrentClip() const {
  return current_ >= 0 ? clips_[static_cast<size_t>(current_)].name : kNone;
}

WrapMode ClipPlayer::ModeOf(const Entry& e) const {
  if (wrap_ != WrapMode::Default) return wrap_;
  return e.clip->IsLooping() ? WrapMode::Loop : WrapMode::Once;
}

// With length 2 and play time 2.5, Loop gives 0.5; PingPong is in pass 1, an odd one, and gives 2
// - 0.5 = 1.5.
float ClipPlayer::ClipTimeAt(const Entry& e, double t) const {
  double length = e.clip->Length();
  if (length <= 0.0) return 0.0f;
  switch (ModeOf(e)) {
    case WrapMode::Loop: return static_cast<float>(std::fmod(t, length));
    case WrapMode::PingPong: {
      double pass = std::floor(t / length), local = t - pass * length;
      return static_cast<float>(static_cast<int64_t>(pass) % 2 == 0 ? local : length - local);
    }
    default: return static_cast<float>(std::min(t, length));
  }
}

float ClipPlayer::ClipTime() const {
  return current_ >= 0 ? ClipTimeAt(clips_[static_cast<size_t>(current_)], time_) : 0.0f;
}

void ClipPlayer::FireEvents(const Entry& e, double from, double to, bool includeFrom) {
  if (!onEvent_ || e.clip->Events().empty()) return;
  uint32_t serial = serial_;
  auto fire = [&](const AnimationEvent& ev) {
    onEvent_(ev);
    return serial_ == serial;
  };
  WrapMode mode = ModeOf(e);
  if (mode != WrapMode::PingPong) {
    // Loop repeats the clip; Once and ClampForever hold at its end.
    ClipEvents::FireBetween(*e.clip, from, to, mode == WrapMode::Loop, includeFrom, fire);
    return;
  }
  double length = e.clip->Length();
  if (length <= 0.0) return;
  double firstPass = std::floor(from / length), lastPass = std::floor(to / length);
  firstPass = std::max(firstPass, lastPass - ClipEvents::MaxPassesPerStep);
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    double start = pass * length;
    bool first = pass == firstPass;
    double a = first ? std::max(from - start, 0.0) : 0.0, b = pass == lastPass ? to - start : length;
    // The turning point belongs to the pass that ends there, so it fires once.
    bool inclusive = first && includeFrom;
    if (static_cast<int64_t>(pass) % 2 == 0) {
      if (!ClipEvents::FirePass(*e.clip, a, b, inclusive, fire)) return;
      continue;
    }
    // Backwards: clip time runs from length - a down to length - b.
    double hi = length - a, lo = length - b;
    // Events are in time order, so the reverse walk can stop at the first one below lo. With
    // length 2 and a step from 1.5 to 2.5, an event at 2 fires in pass 0 and is skipped here,
    // where hi is 2.
    const auto& events = e.clip->Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      double t = it->time;
      if (t < lo) break;
      if (t > hi || (t == hi && !inclusive)) continue;
      if (!fire(*it)) return;
    }
  }
}

// Hot path for every playing UI or camera animation.
void ClipPlayer::Update(float dt) {
  if (!playing_ || current_ < 0 || dt < 0.0f) return;
  const Entry& e = clips_[static_cast<size_t>(current_)];
  double from = time_;
  time_ += static_cast<double>(dt) * speed_;
  bool fresh = fresh_;
  // Cleared before the callbacks run, because a Play inside one sets it again for the new start.
  fresh_ = false;
  uint32_t serial = serial_;
  FireEvents(e, from, time_, fresh);
  if (serial_ != serial) return;  // the callback played or stopped something
  // Playing ends here, but Sample below still runs, to leave the last frame in the pose.
  if (ModeOf(e) == WrapMode::Once && time_ >= e.clip->Length()) playing_ = false;
  Sample();
}

void ClipPlayer::Sample() {
  // Without the reset, channels this clip has no curve for would keep an earlier clip's values.
  pose_.ResetToRest();
  if (current_ < 0) return;
  const Entry& e = clips_[static_cast<size_t>(current_)];
  e.clip->Sample(ClipTimeAt(e, time_), pose_, e.binding);
}

}  // namespace Engine
