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
        st.clipLength = st.clip->Length() > 0.0f ? st.clip->Length() : 1.0f;
        st.loop = st.clip->IsLooping();
        pose_.Bind(*st.clip);
      }
      l.states.push_back(std::move(st));
    }
  }
  for (LayerRuntime& l : layers_) {
    for (StateRuntime& st : l.states)
      if (st.clip) st.binding = st.clip->BindTo(pose_);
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

int AnimatorRuntime::Named(std::string_view name) const {
  int id = StringToHash(name);
  if (!HasParameter(id)) WarnOnce(id, Cat("no parameter '", name, "'"));
  return id;
}

const AnimatorParameter* AnimatorRuntime::Param(int id, AnimatorParameterType type, int* index) const {
  int i = controller_->FindParameter(id);
  if (i < 0) {
    WarnOnce(id, Cat("no parameter with hash ", id));
    return nullptr;
  }
  const AnimatorParameter& p = controller_->parameters[static_cast<size_t>(i)];
  if (p.type != type) {
    WarnOnce(id, Cat("parameter '", p.name, "' is of another kind"));
    return nullptr;
  }
  *index = i;
  return &p;
}

void AnimatorRuntime::SetTrigger(int id) {
  int i;
  if (Param(id, AnimatorParameterType::Trigger, &i)) {
    values_[static_cast<size_t>(i)].b = true;
    ++paramsVersion_;
  }
}
void AnimatorRuntime::ResetTrigger(int id) {
  int i;
  if (Param(id, AnimatorParameterType::Trigger, &i)) {
    values_[static_cast<size_t>(i)].b = false;
    ++paramsVersion_;
  }
}
void AnimatorRuntime::SetInteger(int id, int v) {
  int i;
  if (Param(id, AnimatorParameterType::Int, &i)) {
    values_[static_cast<size_t>(i)].i = v;
    ++paramsVersion_;
  }
}
void AnimatorRuntime::SetFloat(int id, float v) {
  int i;
  if (Param(id, AnimatorParameterType::Float, &i)) {
    values_[static_cast<size_t>(i)].f = v;
    ++paramsVersion_;
  }
}
void AnimatorRuntime::SetBool(int id, bool v) {
  int i;
  if (Param(id, AnimatorParameterType::Bool, &i)) {
    values_[static_cast<size_t>(i)].b = v;
    ++paramsVersion_;
  }
}
int AnimatorRuntime::GetInteger(int id) const {
  int i;
  return Param(id, AnimatorParameterType::Int, &i) ? values_[static_cast<size_t>(i)].i : 0;
}
float AnimatorRuntime::GetFloat(int id) const {
  int i;
  return Param(id, AnimatorParameterType::Float, &i) ? values_[static_cast<size_t>(i)].f : 0.0f;
}
bool AnimatorRuntime::GetBool(int id) const {
  int i = controller_->FindParameter(id);
  if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
    return values_[static_cast<size_t>(i)].b;
  return Param(id, AnimatorParameterType::Bool, &i) ? values_[static_cast<size_t>(i)].b : false;
}

// ---------------------------------------------------------------------------
// Update

float AnimatorRuntime::NormalizedTime(const LayerRuntime& l, const Playback& p) const {
  if (p.state < 0) return 0.0f;
  return static_cast<float>(p.time / l.states[static_cast<size_t>(p.state)].clipLength);
}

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
  if (!st.loop || e >= 1.0) return now >= e;
  double frac = now - std::floor(now);
  return frac >= e || std::floor(before - e) < std::floor(now - e);
}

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
  for (int pass = 0; pass < 2; ++pass) {
    bool anyPass = pass == 0;
    for (const AnimatorTransition& t : layer.transitions) {
      if ((t.from == AnimatorTransition::AnyState) != anyPass) continue;
      if (!anyPass && t.from != l.current.state) continue;
      if (anyPass && t.to == l.current.state && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      anyConditionHeld = true;
      if (!ExitTimeReached(l, t, prevTime)) continue;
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
void AnimatorRuntime::Update(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
    LayerRuntime& l = layers_[static_cast<size_t>(li)];
    double prevTime = l.current.time;
    uint32_t serial = l.serial;
    Advance(li, l.current, dt);
    if (l.serial != serial) continue;  // an event callback changed the state
    if (l.inTransition) {
      Advance(li, l.next, dt);
      if (l.serial != serial) continue;
      l.transitionElapsed += dt;
      if (l.transitionElapsed >= l.transitionDuration) {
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
  if (unchanged) return;
  pose_.ResetToRest();
  for (LayerRuntime& l : layers_) {
    SampleLayer(l);
    pose_.CopyValuesFrom(l.out);
  }
}

bool AnimatorRuntime::HeldPose(const LayerRuntime& l) const {
  if (l.inTransition || l.current.state < 0) return !l.inTransition;
  const StateRuntime& st = l.states[static_cast<size_t>(l.current.state)];
  return !st.clip || (!st.loop && l.current.time >= static_cast<double>(st.clipLength));
}

bool AnimatorRuntime::LayerUnchanged(const LayerRuntime& l) const {
  return l.sampledHeld && !l.inTransition && l.sampledState == l.current.state && l.sampledSerial == l.serial &&
         HeldPose(l);
}

// ---------------------------------------------------------------------------
// AnimationPose

void AnimatorRuntime::SamplePlayback(const LayerRuntime& l, const Playback& p, AnimationPose& into) const {
  into.ResetToRest();
  if (p.state < 0) return;
  const StateRuntime& st = l.states[static_cast<size_t>(p.state)];
  if (!st.clip) return;
  double t = st.loop ? std::fmod(p.time, static_cast<double>(st.clipLength)) : p.time;
  st.clip->Sample(static_cast<float>(t), into, st.binding);
}

void AnimatorRuntime::SampleLayer(LayerRuntime& l) {
  l.sampledState = l.current.state;
  l.sampledSerial = l.serial;
  l.sampledHeld = HeldPose(l);
  if (!l.inTransition) {
    SamplePlayback(l, l.current, l.out);
    return;
  }
  SamplePlayback(l, l.current, l.a);
  SamplePlayback(l, l.next, l.b);
  float w = l.transitionDuration > 0.0f ? l.transitionElapsed / l.transitionDuration : 1.0f;
  AnimationPose::Blend(l.a, l.b, w, l.out);
}

void AnimatorRuntime::SetRest(std::string_view path, Vector3 position, Vector3 euler, Vector3 scale) {
  pose_.SetRest(path, position, euler, scale);
  for (LayerRuntime& l : layers_) {
    l.sampledHeld = false;  // the rest values show through: sample again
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
  info.length = s.speed > 0.0f ? st.clipLength / s.speed : st.clipLength;
  info.loop = st.loop;
  return info;
}

AnimatorStateInfo AnimatorRuntime::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  return Info(layers_[static_cast<size_t>(layer)], layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo AnimatorRuntime::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount() || !layers_[static_cast<size_t>(layer)].inTransition) return {};
  return Info(layers_[static_cast<size_t>(layer)], layer, layers_[static_cast<size_t>(layer)].next);
}

bool AnimatorRuntime::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[static_cast<size_t>(layer)].inTransition;
}

void AnimatorRuntime::Play(std::string_view state, int layer, float normalizedTime) {
  int s = controller_->FindState(layer, StringToHash(state));
  if (s < 0) {
    WarnOnce(StringToHash(state), Cat("no state '", state, "' in layer ", layer));
    return;
  }
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  ++l.serial;
  l.inTransition = false;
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
  if (l.inTransition) {  // the fade under way lands first
    l.current = l.next;
    l.inTransition = false;
  }
  StartTransition(l, s, seconds);
}

}  // namespace Engine
