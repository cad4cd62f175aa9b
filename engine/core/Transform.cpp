/*
 * Stores each object's pose relative to its parent and derives the world pose by walking up the
 * chain. World position, rotation and matrix are cached with the version they were computed at and
 * redone when the current version, the highest along the chain, differs. A write to a local field
 * or parent link must therefore be followed by Touch, and a change of children by
 * MarkHierarchyChanged, which uses a counter of its own. SetParent does both and keeps the scene's
 * root list in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
// With a local version of 5 under a parent at 9 the result is 9, so a moved ancestor invalidates
// this transform's caches too.
uint64_t Transform::ComputeVersion() const {
  uint64_t v = parent_ ? std::max(localVersion_, parent_->version()) : localVersion_;
  versionMemo_ = v;
  versionMemoAt_ = versionCounter_;
  return v;
}

namespace {
uint64_t g_hierarchyCounter = 0;
}

// Stamps this transform and all its ancestors with one new number, so an unchanged
// hierarchyVersion_ means no marked change in the subtree below.
void Transform::MarkHierarchyChanged() {
  uint64_t v = ++g_hierarchyCounter;
  for (Transform* t = this; t; t = t->parent_) t->hierarchyVersion_ = v;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error(Cat("Transform child out of bounds: ", index, " of ", childCount(), " on '", name(), "'"));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

// Follows the first child of each name without backtracking: if two children are called "Arm",
// only the first is searched for "Arm/Hand". An empty path gives this transform, and ".." above a
// root gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself, so parenting to itself is refused as well.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error(Cat("Cannot parent '", name(), "' under its own child '", newParent->name(), "'"));
    return;
  }
  GameObject* go = gameObject();
  // Taken before the links change, as these values depend on the old parent chain.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Scene* oldScene = go->scene();
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_->MarkHierarchyChanged();
  } else if (oldScene) {
    // A scene's root list holds objects without a parent, so this one leaves it before gaining
    // one.
    Runtime::Get().DetachRoot(go);
  }
  parent_ = newParent;
  Touch();  // the subtree's remembered versions name the old parent chain
  if (newParent) newParent->children_.push_back(this);
  else if (oldScene) Runtime::Get().AttachRoot(go, oldScene);
  MarkHierarchyChanged();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    // A world scale of 6 under a parent scale of 2 becomes 3. Where the parent's scale is 0 the
    // world value is kept, avoiding a division by zero.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  // localScale_ was written directly, so the version must move again.
  Touch();
  if (go->scene()) {
    bool parentActive = newParent ? newParent->gameObject()->activeInHierarchy() : true;
    // Done last, so anything that reacts to activation sees the final parent and pose.
    go->UpdateActiveInHierarchy(parentActive);
  }
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  if (Scene* s = gameObject()->scene()) {
    auto& roots = s->roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  // The index counts after removal: moving A to 1 in [A, B, C] gives [B, A, C]. Values out of
  // range go to the nearest end.
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_) move(parent_->children_, this);
  else if (Scene* s = gameObject()->scene()) move(s->roots_, gameObject());
  MarkHierarchyChanged();
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  uint64_t v = version();
  if (v != positionVersion_) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionVersion_ = v;
  }
  return worldPosition_;
}
void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  uint64_t v = version();
  if (v != rotationVersion_) {
    worldRotation_ = parent_->rotation() * localRotation_;
    rotationVersion_ = v;
  }
  return worldRotation_;
}
void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undoes the ancestors first, then this transform's translation, rotation and scale, the reverse
  // of TransformPoint. An axis scaled to 0 cannot be undone and gives 0.
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}
Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}
Matrix4x4 Transform::localToWorldMatrix() const {
  // Versions only grow and a parent's change shows in the child's version, so an
  // equal version means the cached matrix is still the world matrix.
  uint64_t v = version();
  if (v != worldMatrixVersion_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldMatrixVersion_ = v;
  }
  return worldMatrix_;
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Moves the position around the point first, then turns the object by the same rotation.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // Within about 1e-6 units of the target there is no usable direction, so the rotation stays.
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace Engine
