/*
 * Plays authored transform clips on an object: JSON files become shared clips, Awake hands them to
 * the player and binds its pose to the transforms, and Update advances the player and writes the
 * pose out. Loading goes through one cache for all instances, so objects naming the same file
 * share one clip. Binding has to follow the adding of clips, because it covers only the entries
 * the pose has at that moment.
 */
#include "engine/anim/components/Animation.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

AnimationClipPtr Animation::LoadClip(const std::string& assetPath) {
  static std::unordered_map<std::string, AnimationClipPtr> cache;
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  AnimationClipPtr result;
  std::ifstream in(Application::assetsPath() + "/" + assetPath, std::ios::binary);
  std::stringstream text;
  // A path with ".." leaves the text empty, which parses to a discarded value instead of throwing,
  // so it ends in the same error branch as a missing file.
  if (in && assetPath.find("..") == std::string::npos) text << in.rdbuf();
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_object() && j.value("length", 0.0f) > 0.0f) {
    auto clip =
        std::make_shared<AnimationClip>(j.value("name", assetPath), j.value("length", 1.0f), j.value("loop", false));
    bool ok = true;
    for (const auto& c : j.value("curves", nlohmann::json::array())) {
      std::string prop = c.value("property", "");
      // An unknown property falls through to scale here, but the check on prop below drops the
      // curve before that is used.
      CurveProperty p = prop == "position"   ? CurveProperty::LocalPosition
                        : prop == "rotation" ? CurveProperty::LocalRotation
                                             : CurveProperty::LocalScale;
      std::vector<Keyframe> keys;
      for (const auto& k : c.value("keys", nlohmann::json::array()))
        if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
          keys.push_back(Keyframe{k[0].get<float>(), k[1].get<float>()});
      if (keys.empty() || (prop != "position" && prop != "rotation" && prop != "scale")) {
        ok = false;
        continue;
      }
      clip->AddCurve(c.value("path", ""), p, std::clamp(c.value("axis", 0), 0, 2),
                     c.value("smooth", false) ? AnimationCurve::Smooth(keys) : AnimationCurve::Linear(keys));
    }
    for (const auto& e : j.value("events", nlohmann::json::array())) {
      AnimationEvent ev;
      ev.time = e.value("time", 0.0f);
      ev.functionName = e.value("function", "");
      if (e.contains("arg") && e["arg"].is_string()) {
        ev.arg = AnimationEvent::Arg::String;
        ev.stringParameter = e["arg"].get<std::string>();
      }
      if (!ev.functionName.empty()) clip->AddEvent(ev);
    }
    if (!ok) Log::Warning(Cat("Clip ", assetPath, ": curves without a property or keys were skipped"));
    result = clip;
  } else {
    Log::Error(Cat("Animation clip '", assetPath, "' is missing or not a clip"));
  }
  // Failures are cached too: the null entry keeps a bad path from being read and logged again, and
  // a file added later is not picked up.
  cache[assetPath] = result;
  return result;
}

void Animation::Awake() {
  for (const std::string& path : clips)
    if (AnimationClipPtr clip = LoadClip(path)) player_.AddClip(clip);
  binding_.Bind(transform(), player_);
  player_.SetEventCallback([this](const AnimationEvent& e) { PoseBinding::RouteEvent(transform(), e); });
}

void Animation::Start() {
  if (playAutomatically) Play();
}

bool Animation::Play(std::string_view name) { return player_.Play(name); }

void Animation::Update() {
  if (!player_.IsPlaying()) return;
  player_.Update(Time::deltaTime());
  // Applied even when this step ended the clip, since IsPlaying was asked beforehand.
  binding_.Apply(player_.GetPose());
}

}  // namespace Engine
