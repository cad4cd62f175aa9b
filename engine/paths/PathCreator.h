#pragma once
// The scene component that carries an authored path (see BezierPath.h for the
// "path" field's shape). Queries are in world space: the local path moved by the
// owner's transform, distances in world units (the owner's scale is taken as
// uniform, its x component). A path that fails validation logs the object's name
// with the reason and disables this component; its queries then answer the owner's
// position and rotation.
#include <string>

#include "engine/core/Component.h"
#include "engine/paths/BezierPath.h"

namespace Engine {

class PathCreator : public Behaviour {
 public:
  BezierPathData path;  // authored, local space

  // Replaces the path and rebuilds it; false when it was rejected.
  bool SetPath(const BezierPathData& data);
  // Builds from `path` now. Call after editing `path` in place.
  bool Rebuild();
  // Builds on first use; false for a rejected path.
  bool IsValid();
  // Why the path was rejected, or empty.
  const std::string& error() const { return error_; }
  const BezierPath& localPath();

  float length();
  Vector3 GetPointAtDistance(float distance, EndOfPathInstruction rule = EndOfPathInstruction::Loop);
  Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction rule = EndOfPathInstruction::Loop);
  Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction rule = EndOfPathInstruction::Loop);

  void Awake() override;
  void Start() override;

  // Called by the scene loader with the field's shape error (empty when it read well).
  void SetAuthored(std::string loadError) {
    authored_ = true;
    loadError_ = std::move(loadError);
    dirty_ = true;
  }

 private:
  bool EnsureBuilt() { return dirty_ ? Rebuild() : built_.valid(); }
  float Scale() const;

  BezierPath built_;
  std::string error_, loadError_;
  bool dirty_ = true;
  bool authored_ = false;
};

// Registers "Paths.PathCreator" with the component registry.
void RegisterPathTypes();

}  // namespace Engine
