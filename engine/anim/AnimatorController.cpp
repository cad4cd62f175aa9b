/*
 * Turns JSON text into an AnimatorController and answers lookups by hash or name. LoadFile hands
 * its text to LoadJson, which empties the output and drives a Loader over the parameters, then the
 * layers, and within a layer over the states, then the transitions. That order matters because
 * conditions and transitions are stored as indices into lists filled before them, so those lists
 * must keep their order afterwards. Faulty pieces are logged and left out; loading fails only when
 * the file does not open, the text is no JSON object or no layer survives.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace Engine {

using nlohmann::json;

// Table-driven CRC-32, one lookup per byte; the table is built on the first call. Hashes with the
// top bit set come out negative: "123456789" gives 0xCBF43926, which as an int is -873187034, so a
// negative hash does not mean "not found".
int AnimatorStringToHash(std::string_view name) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
  return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// A layer out of range gives -1 like an unknown state, so callers may pass an unchecked layer and
// test only the result. The first state that matches by either hash wins.
int AnimatorController::FindState(int layer, int nameHash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
  return -1;
}

namespace {

// Fills `out` while reading, since Condition looks up parameters that Parameters has already
// appended there. It owns neither the source name nor the controller, so both must outlive it.
struct Loader {
  std::string_view source;
  AnimatorController& out;

  void Warn(const std::string& what) const { Log::Warning(Cat("Animator '", source, "': ", what)); }

  static std::string Str(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
  }
  // A boolean reads as 1 or 0; any other non-number gives the fallback, so a value of the wrong
  // kind acts like a missing one.
  static float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_number()) return it->get<float>();
    if (it->is_boolean()) return it->get<bool>() ? 1.0f : 0.0f;
    return fallback;
  }
  static bool Flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<float>() != 0.0f;
    return fallback;
  }

  void Parameters(const json& list) {
    if (!list.is_array()) return;
    for (const json& p : list) {
      if (!p.is_object()) continue;
      AnimatorParameter param;
      param.name = Str(p, "name");
      std::string type = Str(p, "type");
      if (param.name.empty()) {
        Warn("a parameter has no name; skipped");
        continue;
      }
      if (type == "Float") param.type = AnimatorParameterType::Float;
      else if (type == "Int") param.type = AnimatorParameterType::Int;
      else if (type == "Bool") param.type = AnimatorParameterType::Bool;
      else if (type == "Trigger") param.type = AnimatorParameterType::Trigger;
      else {
        Warn(Cat("parameter '", param.name, "' has unknown type '", type, "'; skipped"));
        continue;
      }
      param.nameHash = AnimatorStringToHash(param.name);
      // Duplicates are told by hash, the key that lookups use: two different names sharing a hash
      // would count as a repeat too.
      if (out.FindParameter(param.nameHash) >= 0) {
        Warn(Cat("parameter '", param.name, "' is declared twice; the first one counts"));
        continue;
      }
      // All three defaults are filled from the one value whatever the type: 2.5 gives float 2.5,
      // int 3 (lround rounds halves away from zero) and bool true.
      param.defaultFloat = Num(p, "default", 0.0f);
      param.defaultInt = static_cast<int>(std::lround(param.defaultFloat));
      param.defaultBool = Flag(p, "default", false);
      out.parameters.push_back(std::move(param));
    }
  }

  // False (after a warning) when the condition cannot be evaluated as written.
  bool Condition(const json& c, const std::string& where, AnimatorCondition& cond) const {
    std::string name = Str(c, "parameter");
    cond.parameter = out.FindParameter(AnimatorStringToHash(name));
    if (cond.parameter < 0) {
      Warn(Cat(where, ": unknown parameter '", name, "'; transition skipped"));
      return false;
    }
    AnimatorParameterType type = out.parameters[static_cast<size_t>(cond.parameter)].type;
    std::string mode = Str(c, "mode");
    cond.threshold = Num(c, "value", 0.0f);
    auto bad = [&] {
      Warn(Cat(where, ": mode '", mode, "' does not apply to parameter '", name, "'; transition skipped"));
      return false;
    };
    switch (type) {
      case AnimatorParameterType::Trigger:
        if (!mode.empty() && mode != "If") return bad();
        cond.mode = AnimatorConditionMode::If;
        return true;
      case AnimatorParameterType::Bool:
        // Without a mode the value picks the test, and a missing value means true.
        if (mode.empty()) cond.mode = Flag(c, "value", true) ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
        else if (mode == "If") cond.mode = AnimatorConditionMode::If;
        else if (mode == "IfNot") cond.mode = AnimatorConditionMode::IfNot;
        else return bad();
        return true;
      case AnimatorParameterType::Int:
      case AnimatorParameterType::Float:
        // Equality is offered to ints only; a Float asking for Equals ends in bad().
        if (mode == "Greater") cond.mode = AnimatorConditionMode::Greater;
        else if (mode == "Less") cond.mode = AnimatorConditionMode::Less;
        else if (type == AnimatorParameterType::Int && mode == "Equals") cond.mode = AnimatorConditionMode::Equals;
        else if (type == AnimatorParameterType::Int && mode == "NotEqual") cond.mode = AnimatorConditionMode::NotEqual;
        else return bad();
        return true;
    }
    return bad();
  }

  // Searches the layer being built, so its states must be in place first. The -1 for an unknown
  // name has the same value as AnyState, and callers must tell the two apart.
  int StateIndex(const AnimatorLayer& layer, const std::string& name) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void Transitions(const json& list, AnimatorLayer& layer) {
    if (!list.is_array()) return;
    for (const json& t : list) {
      if (!t.is_object()) continue;
      std::string from = Str(t, "from", "Any"), to = Str(t, "to");
      std::string where = Cat("layer '", layer.name, "' transition ", from, " -> ", to);
      AnimatorTransition tr;
      tr.from = from == "Any" ? AnimatorTransition::AnyState : StateIndex(layer, from);
      tr.to = StateIndex(layer, to);
      // An unknown source gives -1, the value of AnyState, so the name is compared as well.
      // Without that, a transition from a misspelt "Jmp" would fire from any state.
      if ((from != "Any" && tr.from < 0) || tr.to < 0) {
        Warn(Cat(where, ": unknown state; skipped"));
        continue;
      }
      tr.hasExitTime = Flag(t, "hasExitTime", false);
      // Negative times are raised to 0; a duration of 0 is a cut without a fade.
      tr.exitTime = std::max(0.0f, Num(t, "exitTime", 1.0f));
      tr.duration = std::max(0.0f, Num(t, "duration", 0.0f));
      tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", false);
      bool ok = true;
      if (auto c = t.find("conditions"); c != t.end() && c->is_array()) {
        for (const json& cj : *c) {
          AnimatorCondition cond;
          if (!cj.is_object() || !Condition(cj, where, cond)) {
            ok = false;
            break;
          }
          tr.conditions.push_back(cond);
        }
      }
      if (!ok) continue;
      if (tr.conditions.empty() && !tr.hasExitTime) {
        Warn(Cat(where, ": neither conditions nor exit time, it would fire every frame; skipped"));
        continue;
      }
      layer.transitions.push_back(std::move(tr));
    }
  }

  void Layers(const json& list) {
    if (!list.is_array()) return;
    for (const json& l : list) {
      if (!l.is_object()) continue;
      AnimatorLayer layer;
      // The fallback number counts the layers kept so far, so a skipped layer does not use one up.
      layer.name = Str(l, "name", Cat("Layer ", out.layers.size()));
      if (auto s = l.find("states"); s != l.end() && s->is_array()) {
        for (const json& sj : *s) {
          AnimatorState st;
          st.name = sj.is_object() ? Str(sj, "name") : std::string();
          if (st.name.empty() || StateIndex(layer, st.name) >= 0) {
            Warn(Cat("layer '", layer.name, "': a state without a name or with a taken one; skipped"));
            continue;
          }
          st.nameHash = AnimatorStringToHash(st.name);
          st.fullPathHash = AnimatorStringToHash(Cat(layer.name, ".", st.name));
          st.clip = Str(sj, "clip");
          st.speed = Num(sj, "speed", 1.0f);
          if (st.speed < 0.0f) {
            Warn(Cat("state '", st.name, "': negative speed is not supported; using 0"));
            st.speed = 0.0f;
          }
          layer.states.push_back(std::move(st));
        }
      }
      // Must come before states.front() is used below. Dropping a layer also moves later ones
      // down: layer indices count kept layers, not entries in the JSON.
      if (layer.states.empty()) {
        Warn(Cat("layer '", layer.name, "' has no states; skipped"));
        continue;
      }
      std::string def = Str(l, "defaultState", layer.states.front().name);
      layer.defaultState = StateIndex(layer, def);
      if (layer.defaultState < 0) {
        Warn(Cat("layer '", layer.name, "': unknown default state '", def, "'; using '", layer.states.front().name,
                 "'"));
        layer.defaultState = 0;
      }
      Transitions(l.value("transitions", json::array()), layer);
      out.layers.push_back(std::move(layer));
    }
  }
};

}  // namespace

bool AnimatorController::LoadJson(std::string_view text, AnimatorController& out, std::string_view source) {
  out = AnimatorController{};
  // With exceptions turned off, a syntax error comes back as a discarded value instead of being
  // thrown.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Cat("Animator '", source, "': not a JSON object"));
    return false;
  }
  Loader loader{source, out};
  out.name = Loader::Str(doc, "name", std::string(source));
  loader.Parameters(doc.value("parameters", json::array()));
  loader.Layers(doc.value("layers", json::array()));
  // On this failure the name and parameters already read stay in `out`; only its layers are empty.
  if (out.layers.empty()) {
    Log::Error(Cat("Animator '", source, "': no usable layer"));
    return false;
  }
  return true;
}

// The path serves as the source in messages and as the controller's name when the JSON gives none.
// A file that does not open leaves `out` empty, as unparsable text does.
bool AnimatorController::LoadFile(const std::string& path, AnimatorController& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(Cat("Animator: cannot open '", path, "'"));
    out = AnimatorController{};
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadJson(text.str(), out, path);
}

}  // namespace Engine
