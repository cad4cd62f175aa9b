/*
 * Reads an authored path from JSON, builds it on demand and answers queries in world space.
 * ReadPathField stores the data and any shape error through SetAuthored, which marks the component
 * dirty; the next EnsureBuilt runs Rebuild, which either fills built_ or logs the reason and
 * disables the component. World distances are divided by Scale before they reach built_, and
 * results go back through the owner's transform.
 */
#include "engine/paths/PathCreator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Transform.h"

namespace Engine {

bool PathCreator::SetPath(const BezierPathData& data) {
  path = data;
  // A shape error from loading belongs to the replaced path; left in place it would make Rebuild
  // reject the new one.
  loadError_.clear();
  dirty_ = true;
  return Rebuild();
}

bool PathCreator::Rebuild() {
  // Cleared even if the build fails, so later queries see an invalid built_ and return at once
  // instead of building and logging again.
  dirty_ = false;
  error_.clear();
  if (!loadError_.empty()) {
    built_.Build({}, nullptr);  // leaves it empty
    error_ = loadError_;
  } else if (built_.Build(path, &error_)) {
    return true;
  }
  Log::Error(Cat("PathCreator on '", name(), "': ", error_, "; the path is switched off"));
  SetEnabled(false);
  return false;
}

bool PathCreator::IsValid() { return EnsureBuilt(); }

const BezierPath& PathCreator::localPath() {
  EnsureBuilt();
  return built_;
}

void PathCreator::Awake() {
  // Authored fields are in place before Awake: reject a bad path while the scene loads.
  // A component added from code gets its path from SetPath, or is checked at Start.
  if (authored_ || !path.anchors.empty()) EnsureBuilt();
}

// Catches a component whose path was still empty at Awake. If Awake already built or rejected the
// path and nothing marked it dirty since, this does no work.
void PathCreator::Start() { EnsureBuilt(); }

float PathCreator::Scale() const {
  // The absolute value keeps distances positive under a mirrored owner, and a scale near zero
  // falls back to 1 because the queries divide by it.
  float s = std::fabs(transform()->lossyScale().x);
  return s > 1e-6f ? s : 1.0f;
}

float PathCreator::length() { return EnsureBuilt() ? built_.length() * Scale() : 0.0f; }

Vector3 PathCreator::GetPointAtDistance(float distance, EndOfPathInstruction rule) {
  if (!EnsureBuilt()) return transform()->position();
  // With an owner scale of 2, a world distance of 6 is looked up at 3 on the local path, and a
  // local length of 5 is reported as 10.
  return transform()->TransformPoint(built_.PointAtDistance(distance / Scale(), rule));
}

Vector3 PathCreator::GetDirectionAtDistance(float distance, EndOfPathInstruction rule) {
  if (!EnsureBuilt()) return transform()->forward();
  return transform()->TransformVector(built_.DirectionAtDistance(distance / Scale(), rule)).normalized();
}

Quaternion PathCreator::GetRotationAtDistance(float distance, EndOfPathInstruction rule) {
  if (!EnsureBuilt()) return transform()->rotation();
  // The path's up vector is local, so it has to be turned into world space to match the world
  // direction it is paired with.
  Vector3 up = transform()->TransformDirection(built_.up());
  return Quaternion::LookRotation(GetDirectionAtDistance(distance, rule), up);
}

namespace {

// Reads [x, y, z]; false when the value is anything else.
bool ReadPoint(const nlohmann::json& j, Vector3& out) {
  // All checks come before the write, so a failed read leaves out unchanged.
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

// The path field: shape errors become the component's rejection reason, so the log
// names the object instead of only skipping a field.
bool ReadPathField(PathCreator& c, const nlohmann::json& j, LoadContext&) {
  BezierPathData data;
  std::string reason;
  if (!j.is_object()) {
    reason = "the path is not an object";
  } else {
    bool hasPoints = j.contains("points"), hasAnchors = j.contains("anchors");
    if (hasPoints && hasAnchors) reason = "the path has both \"points\" and \"anchors\"";
    // With neither key the list stays null and no anchors are read; ValidatePath then rejects the
    // path for having too few points.
    const nlohmann::json* list = hasPoints ? &j["points"] : (hasAnchors ? &j["anchors"] : nullptr);
    if (reason.empty() && list && !list->is_array()) reason = "the path's point list is not a list";
    if (reason.empty() && list) {
      for (size_t i = 0; i < list->size() && reason.empty(); ++i) {
        const nlohmann::json& e = (*list)[i];
        BezierAnchor a;
        if (hasPoints) {
          if (!ReadPoint(e, a.position)) reason = Cat("point ", i, " is not three numbers");
        } else if (!e.is_object() || !e.contains("position") || !ReadPoint(e["position"], a.position)) {
          reason = Cat("anchor ", i, " has no position of three numbers");
        } else {
          // The flag is set by the same read that fills the handle, so an absent handle leaves it
          // false and Build makes one.
          if (e.contains("inHandle") && !(a.hasIn = ReadPoint(e["inHandle"], a.inHandle)))
            reason = Cat("the in handle of anchor ", i, " is not three numbers");
          if (e.contains("outHandle") && !(a.hasOut = ReadPoint(e["outHandle"], a.outHandle)))
            reason = Cat("the out handle of anchor ", i, " is not three numbers");
        }
        data.anchors.push_back(a);
      }
    }
    if (reason.empty() && j.contains("closed")) {
      if (j["closed"].is_boolean()) data.closed = j["closed"].get<bool>();
      else reason = "\"closed\" is not true or false";
    }
    if (reason.empty() && j.contains("up") && !ReadPoint(j["up"], data.up)) reason = "\"up\" is not three numbers";
  }
  // The path is stored even when a reason was found. Rebuild looks at that reason first, so a
  // partly read list is not built.
  c.path = std::move(data);
  c.SetAuthored(std::move(reason));
  return true;
}

}  // namespace

void RegisterPathTypes() { Registry::Register<PathCreator>("Paths.PathCreator").Custom("path", &ReadPathField); }

}  // namespace Engine
