/*
 * Plays a controller: moves a play head per layer, fires clip events, takes transitions and writes
 * the sampled result into pose_. Setters change values_ through Store; UpdateMachine then advances
 * each layer, looks at its transitions and samples, later layers overwriting channels they share
 * with earlier ones. A layer's serial rises when its state changes and paramsVersion_ when Store
 * changes a value; notes stamped with them let unchanged work be skipped. Event callbacks run
 * inside the update and may call Play or CrossFadeInFixedTime, so code after a callback has to
 * compare the serial before going on.
 */
#include "engine/anim/AnimatorRuntime.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipEvents.h"
#include "engine/core/Log.h"

namespace Engine {

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller,
                                 const AnimationClipLibrary& clips)
    : controller_(std::move(controller)) {
  if (!controller_) controller_ = std::make_shared<AnimatorController>();
  for (const AnimatorParameter& p : controller_->parameters)
    values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});

  // One pose layout for everything this controller can play.
  layers_.resize(controller_->layers.size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = controller_->layers[li];
    LayerRuntime& l = layers_[li];
    for (const AnimatorState& s : layer.states) {
      StateRuntime st;
      st.clip = clips.Find(s.clip);
      if (!st.clip && !s.clip.empty())
        Log::Warning(Cat("Animator '", controller_->name, "': state '", s.name, "' wants missing clip '", s.clip, "'"));
      if (st.clip) {
        // A clip of length 0 counts as one second long, because play time is divided by this
        // length and wrapped with it.
        st.clipLength = st.clip->Length() > 0.0f ? st.clip->Length() : 1.0f;
        st.loop = st.clip->IsLooping();
        pose_.Bind(*st.clip);
      }
      // Pushed even when the clip is missing, since state indices from the controller address this
      // list too.
      l.states.push_back(std::move(st));
    }
  }
  for (LayerRuntime& l : layers_) {
    for (StateRuntime& st : l.states)
      if (st.clip) {
        // Binding waits until the clips of all layers are in pose_, as Bind can still add entries.
        // The layer's a, b and out are copies of pose_, so one binding fits whichever of them is
        // sampled into.
        st.binding = st.clip->BindTo(pose_);
        st.segments.assign(st.clip->Curves().size(), 0);
      }
    l.a = l.b = l.out = pose_;
  }
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRuntime& l = layers_[li];
    // Each layer's own pose says which channels that layer drives.
    for (size_t i = 0; i < l.out.Size(); ++i) l.out[i].hasPosition = l.out[i].hasRotation = l.out[i].hasScale = false;
    AnimationPose mask;
    for (const StateRuntime& st : l.states)
      if (st.clip) mask.Bind(*st.clip);
    for (const PoseEntry& m : mask.Entries()) {
      PoseEntry& e = l.out[static_cast<size_t>(l.out.Find(m.path))];
      e.hasPosition = m.hasPosition;
      e.hasRotation = m.hasRotation;
      e.hasScale = m.hasScale;
    }
    l.current = Playback{controller_->layers[li].defaultState, 0.0, true};
  }
  pose_.ResetToRest();
  for (LayerRuntime& l : layers_) SampleLayer(l);
  for (LayerRuntime& l : layers_) pose_.CopyValuesFrom(l.out);
}

// ---------------------------------------------------------------------------
// Parameters

void AnimatorRuntime::WarnOnce(int id, std::string_view what) const {
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
  warned_.push_back(id);
  Log::Warning(Cat("Animator '", controller_->name, "': ", what));
}

// Returns the hash even for an unknown name. The warning is given here, by name, and marks the id,
// so later calls with the bare hash do not repeat it.
int AnimatorRuntime::Named(std::string_view name) const {
  int id = StringToHash(name);
  if (!HasParameter(id)) WarnOnce(id, Cat("no parameter '", name, "'"));
  return id;
}

int AnimatorRuntime::IndexOf(int id, AnimatorParameterType type) const { return CheckedIndex(id, type, nullptr); }

int AnimatorRuntime::IndexOf(std::string_view name, AnimatorParameterType type) const {
  return CheckedIndex(StringToHash(name), type, &name);
}

// The parameter's index when it exists and is of that kind; otherwise -1, warning
// once by the name asked for, or by the hash when it came without one.
int AnimatorRuntime::CheckedIndex(int id, AnimatorParameterType type, const std::string_view* name) const {
  int i = controller_->FindParameter(id);
  if (i < 0) {
    WarnOnce(id, name ? Cat("no parameter '", *name, "'") : Cat("no parameter with hash ", id));
    return -1;
  }
  const AnimatorParameter& p = controller_->parameters[static_cast<size_t>(i)];
  if (p.type != type) {
    WarnOnce(id, Cat("parameter '", p.name, "' is of another kind"));
    return -1;
  }
  return i;
}

// A value written again changes nothing a transition could see: only a new one
// makes the state machine look at its transitions again.
void AnimatorRuntime::Store(int index, float f, int i, bool b, AnimatorParameterType type) {
  if (index < 0) return;
  ParamValue& v = values_[static_cast<size_t>(index)];
  bool changed = false;
  switch (type) {
    case AnimatorParameterType::Float:
      changed = !(v.f == f);
      v.f = f;  // -0 for +0 still reads back as written
      break;
    case AnimatorParameterType::Int:
      changed = v.i != i;
      v.i = i;
      break;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger:
      changed = v.b != b;
      v.b = b;
      break;
  }
  if (changed) {
    ++paramsVersion_;
    resting_ = false;
  }
}

// The value stays true until a transition that tests it fires or ResetTrigger clears it. Setting
// it again meanwhile counts as no change; triggers do not queue up.
void AnimatorRuntime::SetTrigger(std::string_view name) {
  Store(IndexOf(name, AnimatorParameterType::Trigger), 0.0f, 0, true, AnimatorParameterType::Trigger);
}
void AnimatorRuntime::ResetTrigger(std::string_view name) {
  Store(IndexOf(name, AnimatorParameterType::Trigger), 0.0f, 0, false, AnimatorParameterType::Trigger);
}
void AnimatorRuntime::SetInteger(std::string_view name, int v) {
  Store(IndexOf(name, AnimatorParameterType::Int), 0.0f, v, false, AnimatorParameterType::Int);
}
void AnimatorRuntime::SetFloat(std::string_view name, float v) {
  Store(IndexOf(name, AnimatorParameterType::Float), v, 0, false, AnimatorParameterType::Float);
}
void AnimatorRuntime::SetBool(std::string_view name, bool v) {
  Store(IndexOf(name, AnimatorParameterType::Bool), 0.0f, 0, v, AnimatorParameterType::Bool);
}
void AnimatorRuntime::SetTrigger(int id) {
  Store(IndexOf(id, AnimatorParameterType::Trigger), 0.0f, 0, true, AnimatorParameterType::Trigger);
}
void AnimatorRuntime::ResetTrigger(int id) {
  Store(IndexOf(id, AnimatorParameterType::Trigger), 0.0f, 0, false, AnimatorParameterType::Trigger);
}
void AnimatorRuntime::SetInteger(int id, int v) {
  Store(IndexOf(id, AnimatorParameterType::Int), 0.0f, v, false, AnimatorParameterType::Int);
}
void AnimatorRuntime::SetFloat(int id, float v) {
  Store(IndexOf(id, AnimatorParameterType::Float), v, 0, false, AnimatorParameterType::Float);
}
void AnimatorRuntime::SetBool(int id, bool v) {
  Store(IndexOf(id, AnimatorParameterType::Bool), 0.0f, 0, v, AnimatorParameterType::Bool);
}
int AnimatorRuntime::GetInteger(int id) const {
  int i = IndexOf(id, AnimatorParameterType::Int);
  return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
float AnimatorRuntime::GetFloat(int id) const {
  int i = IndexOf(id, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
bool AnimatorRuntime::GetBool(int id) const {
  // Triggers are read here first, because IndexOf with Bool would reject them and warn about the
  // kind.
  int i = controller_->FindParameter(id);
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
    return values_[static_cast<size_t>(i)].b;
  i = IndexOf(id, AnimatorParameterType::Bool);
  return i >= 0 ? values_[static_cast<size_t>(i)].b : false;
}

// ---------------------------------------------------------------------------
// Update

float AnimatorRuntime::NormalizedTime(const LayerRuntime& l, const Playback& p) const {
  if (p.state < 0) return 0.0f;
  return static_cast<float>(p.time / l.states[static_cast<size_t>(p.state)].clipLength);
}

// Moves one play head and fires the events it passes. `p` is the layer's own current or next,
// which a callback may replace through Play, so time and fresh are written before events fire and
// left alone after.
void AnimatorRuntime::Advance(int layerIndex, Playback& p, float dt) {
  LayerRuntime& l = layers_[static_cast<size_t>(layerIndex)];
  if (p.state < 0) return;
  const AnimatorState& state =
      controller_->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(p.state)];
  const StateRuntime& st = l.states[static_cast<size_t>(p.state)];
  double from = p.time;
  p.time += static_cast<double>(dt) * state.speed;
  bool fresh = p.fresh;
  p.fresh = false;
  if (!st.clip || !onEvent_) return;
  uint32_t serial = l.serial;
  // The lambda answers false once the serial has moved, telling FireBetween that an event has
  // switched the state these events belong to.
  ClipEvents::FireBetween(*st.clip, from, p.time, st.loop, fresh, [&](const AnimationEvent& e) {
    onEvent_(e);
    return l.serial == serial;
  });
}

bool AnimatorRuntime::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = values_[static_cast<size_t>(c.parameter)];
    AnimatorParameterType type = controller_->parameters[static_cast<size_t>(c.parameter)].type;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater:
        ok = type == AnimatorParameterType::Int ? static_cast<float>(v.i) > c.threshold : v.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = type == AnimatorParameterType::Int ? static_cast<float>(v.i) < c.threshold : v.f < c.threshold;
        break;
      case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
      case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool AnimatorRuntime::ExitTimeReached(const LayerRuntime& l, const AnimatorTransition& t, double prevTime) const {
  if (!t.hasExitTime) return true;
  const StateRuntime& st = l.states[static_cast<size_t>(l.current.state)];
  double now = l.current.time / st.clipLength, before = prevTime / st.clipLength;
  double e = t.exitTime;
  // Here the total time counts, so once reached it stays reached: 1.5 on a looping clip waits for
  // one and a half passes.
  if (!st.loop || e >= 1.0) return now >= e;
  double frac = now - std::floor(now);
  // Below 1 a looping clip offers the exit point in each pass. The second test catches a step
  // across both the point and the loop end: with e 0.9, going from 0.85 to 1.05 leaves frac at
  // 0.05, but floor(-0.05) = -1 is below floor(0.15) = 0.
  return frac >= e || std::floor(before - e) < std::floor(now - e);
}

// The serial rises even when `to` is the current state, which is how a restart of the same state
// voids old samples and notes. With a fade, current keeps playing as the source until
// UpdateMachine replaces it with next.
void AnimatorRuntime::StartTransition(LayerRuntime& l, int to, float duration) {
  ++l.serial;
  if (duration <= 0.0f) {
    l.current = Playback{to, 0.0, true};
    l.inTransition = false;
    return;
  }
  l.next = Playback{to, 0.0, true};
  l.inTransition = true;
  l.transitionElapsed = 0.0f;
  l.transitionDuration = duration;
}

void AnimatorRuntime::EvaluateTransitions(int layerIndex, double prevTime) {
  LayerRuntime& l = layers_[static_cast<size_t>(layerIndex)];
  // Conditions read only parameters: when none of the candidates' held at the
  // last look and neither the parameters nor the state changed since, none holds now.
  if (l.blocked && l.blockedSerial == l.serial && l.blockedParams == paramsVersion_) return;
  const AnimatorLayer& layer = controller_->layers[static_cast<size_t>(layerIndex)];
  bool anyConditionHeld = false;
  // Any-state transitions are tried before those of the current state, each group in authored
  // order; the first that can fire ends the look.
  for (int pass = 0; pass < 2; ++pass) {
    bool anyPass = pass == 0;
    for (const AnimatorTransition& t : layer.transitions) {
      if ((t.from == AnimatorTransition::AnyState) != anyPass) continue;
      if (!anyPass && t.from != l.current.state) continue;
      // Without this, an Any transition on a bool that stays true would keep restarting its own
      // target.
      if (anyPass && t.to == l.current.state && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      // Noted before the exit time is tested: that can come true through time alone, with no
      // counter moving, so such a transition must keep the layer from being marked blocked.
      anyConditionHeld = true;
      if (!ExitTimeReached(l, t, prevTime)) continue;
      // Triggers are used up only when the transition fires, so one waiting for an exit time stays
      // set. paramsVersion_ need not rise: this layer's serial does, and other layers' notes stay
      // true because the loader gives triggers only the If mode, which clearing cannot make hold.
      for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
          values_[static_cast<size_t>(c.parameter)].b = false;
      StartTransition(l, t.to, t.duration);
      return;
    }
  }
  l.blocked = !anyConditionHeld;
  l.blockedSerial = l.serial;
  l.blockedParams = paramsVersion_;
}

// Hot path: runs every frame for every animated object.
void AnimatorRuntime::UpdateMachine(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
    LayerRuntime& l = layers_[static_cast<size_t>(li)];
    double prevTime = l.current.time;
    uint32_t serial = l.serial;
    Advance(li, l.current, dt);
    if (l.serial != serial) continue;  // an event callback changed the state
    // During a fade both heads run and no transition is looked at, not even in the frame the fade
    // lands.
    if (l.inTransition) {
      Advance(li, l.next, dt);
      if (l.serial != serial) continue;
      l.transitionElapsed += dt;
      if (l.transitionElapsed >= l.transitionDuration) {
        // next is taken over with its time, so the target goes on from where the fade brought it.
        // The serial rises because a fade into the same state leaves the index unchanged.
        l.current = l.next;
        l.inTransition = false;
        ++l.serial;
      }
      continue;
    }
    EvaluateTransitions(li, prevTime);
  }
  // Idle bricks and characters spend most frames in poses that do not change:
  // resampling them would write the same values again.
  bool unchanged = true;
  for (const LayerRuntime& l : layers_) unchanged = unchanged && LayerUnchanged(l);
  if (!unchanged) {
    if (++poseVersion_ == 0) poseVersion_ = 1;  // 0 stands for none with the binders
    if (layers_.size() == 1 && !layers_[0].inTransition) {
      // One layer drives every channel the pose has, and outside a fade its
      // sample is the pose: no need to go through its own and copy.
      LayerRuntime& l = layers_[0];
      // The same clip again writes the same channels over its last sample, and
      // the rest of the pose still holds the rest values.
      bool sameClip = l.sampledIntoPose && l.sampledState == l.current.state;
      // sameClip has to be worked out first: MarkSampled overwrites sampledState, and a comparison
      // after it would hold each time.
      MarkSampled(l);
      SamplePlayback(l, l.current, pose_, !sameClip);
      l.sampledIntoPose = true;
    } else {
      // With several layers or a fade, the pose starts from rest and takes each layer's driven
      // channels in turn. sampledIntoPose is cleared because pose_ may now hold channels another
      // clip wrote, which the short path above must reset first.
      pose_.ResetToRest();
      for (LayerRuntime& l : layers_) {
        SampleLayer(l);
        l.sampledIntoPose = false;
        pose_.CopyValuesFrom(l.out);
      }
    }
  }
  // Comes last, since AtRest judges the notes that the transitions and the sampling above have
  // just left.
  resting_ = AtRest();
}

// At rest, the next Update could only move the play heads: no layer fades, each
// holds a pose that time does not change (no clip, or the end of one that does
// not loop, whose events have all fired), and the last look at the transitions
// found no conditions holding with today's parameters and state. Only a new
// parameter value, Play, CrossFade or new rest values end it.
bool AnimatorRuntime::AtRest() {
  for (const LayerRuntime& l : layers_) {
    if (l.inTransition || l.current.fresh || !LayerUnchanged(l)) return false;
    if (!l.blocked || l.blockedSerial != l.serial || l.blockedParams != paramsVersion_) return false;
  }
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRuntime& l = layers_[li];
    l.restSpeed =
        l.current.state < 0 ? 0.0f : controller_->layers[li].states[static_cast<size_t>(l.current.state)].speed;
  }
  return true;
}

// Valid only after AtRest has returned true, which sets restSpeed. The heads keep moving so that
// normalizedTime goes on growing: a 1 s clip at speed 1, resting at 1.2, reads 2.2 a second later.
void AnimatorRuntime::AdvanceRestingLayers(float dt) {
  for (LayerRuntime& l : layers_) l.current.time += static_cast<double>(dt) * l.restSpeed;
}

bool AnimatorRuntime::HeldPose(const LayerRuntime& l) const {
  // One return for two cases: a fade is not held, and having no state is.
  if (l.inTransition || l.current.state < 0) return !l.inTransition;
  const StateRuntime& st = l.states[static_cast<size_t>(l.current.state)];
  return !st.clip || (!st.loop && l.current.time >= static_cast<double>(st.clipLength));
}

// sampledHeld and HeldPose are both needed. A 1 s clip sampled at 0.95 and now at 1.05 holds its
// pose but did not when sampled, so it is sampled once more for its end values; the frame after
// that can be skipped.
bool AnimatorRuntime::LayerUnchanged(const LayerRuntime& l) const {
  return l.sampledHeld && !l.inTransition && l.sampledState == l.current.state && l.sampledSerial == l.serial &&
         HeldPose(l);
}

// ---------------------------------------------------------------------------
// AnimationPose

void AnimatorRuntime::SamplePlayback(const LayerRuntime& l, const Playback& p, AnimationPose& into,
                                     bool fromRest) const {
  // Channels this clip does not drive must show rest values, not what an earlier clip left.
  // Passing false is right only when `into` already holds a sample of the same clip over rest.
  if (fromRest) into.ResetToRest();
  if (p.state < 0) return;
  const StateRuntime& st = l.states[static_cast<size_t>(p.state)];
  if (!st.clip) return;
  // Wrapped in double and narrowed afterwards, so long play does not coarsen the sample time: 5.25
  // in a 2 s clip samples at 1.25.
  double t = st.loop ? std::fmod(p.time, static_cast<double>(st.clipLength)) : p.time;
  st.clip->Sample(static_cast<float>(t), into, st.binding, st.segments);
}

// Must go with a sampling, since these fields describe what the pose holds; marking alone would
// leave an old pose in place.
void AnimatorRuntime::MarkSampled(LayerRuntime& l) {
  l.sampledState = l.current.state;
  l.sampledSerial = l.serial;
  l.sampledHeld = HeldPose(l);
}

void AnimatorRuntime::SampleLayer(LayerRuntime& l) {
  MarkSampled(l);
  if (!l.inTransition) {
    SamplePlayback(l, l.current, l.out);
    return;
  }
  SamplePlayback(l, l.current, l.a);
  SamplePlayback(l, l.next, l.b);
  // The weight is the share of next: 0.1 s into a 0.4 s fade gives 0.25.
  float w = l.transitionDuration > 0.0f ? l.transitionElapsed / l.transitionDuration : 1.0f;
  AnimationPose::Blend(l.a, l.b, w, l.out);
}

// pose_ and each layer's three poses keep their own rest values and are reset from them
// separately, so all must be told.
void AnimatorRuntime::SetRest(std::string_view path, Vector3 position, Vector3 euler, Vector3 scale) {
  resting_ = false;
  pose_.SetRest(path, position, euler, scale);
  for (LayerRuntime& l : layers_) {
    l.sampledHeld = false;  // the rest values show through: sample again
    l.sampledIntoPose = false;
    l.a.SetRest(path, position, euler, scale);
    l.b.SetRest(path, position, euler, scale);
    l.out.SetRest(path, position, euler, scale);
  }
}

// ---------------------------------------------------------------------------
// Queries and direct control

AnimatorStateInfo AnimatorRuntime::Info(const LayerRuntime& l, int layerIndex, const Playback& p) const {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(p.state)];
  const StateRuntime& st = l.states[static_cast<size_t>(p.state)];
  info.shortNameHash = s.nameHash;
  info.fullPathHash = s.fullPathHash;
  info.normalizedTime = NormalizedTime(l, p);
  info.speed = s.speed;
  // Seconds one pass takes at this speed: 2 s at speed 0.5 gives 4. Speed 0 would divide by zero,
  // so the plain clip length is given.
  info.length = s.speed > 0.0f ? st.clipLength / s.speed : st.clipLength;
  info.loop = st.loop;
  return info;
}

AnimatorStateInfo AnimatorRuntime::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  return Info(layers_[static_cast<size_t>(layer)], layer, layers_[static_cast<size_t>(layer)].current);
}

// Outside a fade next may still hold an old target, so default info is returned instead.
AnimatorStateInfo AnimatorRuntime::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount() || !layers_[static_cast<size_t>(layer)].inTransition) return {};
  return Info(layers_[static_cast<size_t>(layer)], layer, layers_[static_cast<size_t>(layer)].next);
}

bool AnimatorRuntime::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[static_cast<size_t>(layer)].inTransition;
}

// Jumps at once and drops a fade under way. FindState has already refused a bad layer, so layers_
// can be indexed after the check. The pose itself changes only when UpdateMachine next samples.
void AnimatorRuntime::Play(std::string_view state, int layer, float normalizedTime) {
  int s = controller_->FindState(layer, StringToHash(state));
  if (s < 0) {
    WarnOnce(StringToHash(state), Cat("no state '", state, "' in layer ", layer));
    return;
  }
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  resting_ = false;
  ++l.serial;
  l.inTransition = false;
  // Negative starts are raised to 0; 0.5 in a 2 s state starts at 1 s.
  double t = static_cast<double>(std::max(0.0f, normalizedTime)) * l.states[static_cast<size_t>(s)].clipLength;
  l.current = Playback{s, t, true};
}

void AnimatorRuntime::CrossFadeInFixedTime(std::string_view state, float seconds, int layer) {
  int s = controller_->FindState(layer, StringToHash(state));
  if (s < 0) {
    WarnOnce(StringToHash(state), Cat("no state '", state, "' in layer ", layer));
    return;
  }
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  resting_ = false;
  // Otherwise the new fade would overwrite next and blend out of the older source, making the pose
  // jump. StartTransition raises the serial for both changes.
  if (l.inTransition) {  // the fade under way lands first
    l.current = l.next;
    l.inTransition = false;
  }
  StartTransition(l, s, seconds);
}

}  // namespace Engine
