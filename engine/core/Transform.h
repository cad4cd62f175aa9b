#pragma once
// Position, rotation and scale in a parent-child hierarchy. World values are derived
// from the local ones on demand; hierarchies here are shallow, so that is cheap. The
// world matrix is cached and rebuilt only when version() says something moved.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; false keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for n children, for a parent that takes and gives them up all the time.
  void ReserveChildren(size_t n) { children_.reserve(n); }
  Transform* GetChild(int index) const;
  // Child path "A/B/C" below this transform, or nullptr.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  // Order among siblings (or among the scene's root objects).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    Touch();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;
  Matrix4x4 localToWorldMatrix() const;

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  // Rotates by Euler angles in local space.
  void Rotate(Vector3 euler) { SetLocalRotation(localRotation_ * Quaternion::Euler(euler)); }
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3::up());

  // Bumped on every change here or in a parent; lets physics and rendering skip
  // objects that did not move.
  uint64_t version() const {
    return versionMemoAt_ == versionCounter_ ? versionMemo_ : ComputeVersion();
  }
  // Bumped on any transform change anywhere: lets a system skip a sync pass.
  static uint64_t GlobalVersion() { return versionCounter_; }

  // Bumped when the shape of the hierarchy at or below this transform changes: a
  // child added, removed or reordered, an object activated or deactivated, a
  // component added or removed, a behaviour enabled or disabled. A system that
  // mirrors a subtree (the UI) compares it instead of walking the subtree.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // Engine side: marks this transform and every ancestor.
  void MarkHierarchyChanged();

 private:
  friend class GameObject;
  friend struct SceneBuilder;
  friend class Runtime;
  void Touch() { localVersion_ = ++versionCounter_; }
  uint64_t ComputeVersion() const;
  static inline uint64_t versionCounter_ = 1;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  uint64_t localVersion_ = 1;
  uint64_t hierarchyVersion_ = 0;
  mutable Matrix4x4 worldMatrix_;
  mutable uint64_t worldMatrixVersion_ = 0;  // version() the cached matrix was built at
  // version() as last computed, valid while no transform anywhere changed since:
  // systems ask it of hundreds of colliders and renderers sharing their parents.
  mutable uint64_t versionMemo_ = 0;
  mutable uint64_t versionMemoAt_ = 0;
  // World position and rotation as last computed, for version() positionVersion_.
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable uint64_t positionVersion_ = 0;
  mutable uint64_t rotationVersion_ = 0;
};

}  // namespace Engine
