/*
 * Each builder returns a finished json value, and callers nest them: Object gives the name and
 * position, the caller assigns "components" from the renderer and collider builders, and AddChild
 * hangs the result under a parent. Coordinates and sizes go through R by way of V and V2. Nothing
 * here keeps state, so only the order of nesting matters.
 */
#pragma once
// Small builders for the prefab JSON the authoring tool writes.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/author/ArenaDescription.h"

namespace Author::PrefabJson {

using json = nlohmann::json;

// Rounded to 0.1 mm so the files stay short and diff cleanly.
inline double R(double v) { return std::round(v * 10000.0) / 10000.0 + 0.0; }
// R's added 0.0 turns a negative zero into a plain one: -0.00001 rounds to -0.0 and is written as
// 0.0.
inline json V(double x, double y, double z) { return json::array({R(x), R(y), R(z)}); }
inline json V(const Vec3& v) { return V(v.x, v.y, v.z); }
inline json V2(const Vec2& v) { return json::array({R(v.x), R(v.y)}); }
inline json Ref(const std::string& path) { return {{"ref", path}}; }

inline json Material(const std::string& hex, const char* kind = "lit") { return {{"kind", kind}, {"color", hex}}; }

inline json BoxRenderer(double w, double h, double d, const std::string& hex, bool shadows = true,
                        const char* kind = "lit") {
  json r = {{"type", "Render.MeshRenderer"},
            {"mesh", {{"primitive", "box"}, {"size", V(w, h, d)}}},
            {"material", Material(hex, kind)}};
  if (!shadows) r["castShadows"] = false;
  return r;
}

inline json BoxCollider(double w, double h, double d, bool trigger) {
  json c = {{"type", "Physics.BoxCollider"}, {"size", V(w, h, d)}};
  // The key is present only on triggers; a solid collider has no isTrigger at all.
  if (trigger) c["isTrigger"] = true;
  return c;
}

inline json BoxCollider(double w, double h, double d, const Vec3& center, bool trigger) {
  json c = BoxCollider(w, h, d, trigger);
  c["center"] = V(center);
  return c;
}

inline json Object(const std::string& name, double x, double y, double z) {
  return {{"name", name}, {"position", V(x, y, z)}};
}
inline json Object(const std::string& name, const Vec3& p) { return Object(name, p.x, p.y, p.z); }

// The child is taken by value, so finish it before adding it: later changes to the caller's
// variable don't reach the parent.
inline void AddChild(json& parent, json child) {
  if (!parent.contains("children")) parent["children"] = json::array();
  parent["children"].push_back(std::move(child));
}

}  // namespace Author::PrefabJson
