#pragma once
// Value types of the physics world: handles, definitions with defaults, query
// results and the events read after a step. No backend type appears here.
#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/SlotTable.h"

namespace Engine {

// Generational handles: a destroyed collider's id stops matching its slot, so a
// stale id is recognised and ignored instead of reaching freed memory. A default
// id is none.
struct ColliderTag;
using ColliderId = SlotId<ColliderTag>;

// A character controller owns one capsule collider with the same index and
// generation (PhysicsWorld::GetControllerCollider).
struct ControllerTag;
using ControllerId = SlotId<ControllerTag>;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;
// What a ray sees by default: every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// Static: no rigid body (moved only by setting its pose). Kinematic: moved by the
// caller, pushes dynamic bodies, is not pushed. Dynamic: simulated.
enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

enum class ForceMode : uint8_t {
  Force,           // mass * distance / s^2, spread over the next step
  Acceleration,    // distance / s^2, mass ignored
  Impulse,         // mass * distance / s, applied at once
  VelocityChange,  // distance / s, mass ignored
};

enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags f) { return (flags & f) != CollisionFlags::None; }

// World placement of a collider, set by the caller from its transform. Scale is
// the lossy world scale; negative components count as positive.
struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
};

// Shape in the collider's local space (before scale). Non-positive sizes are
// clamped to a small positive value with one warning per collider.
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  Vector3 center;                 // box, sphere, capsule
  Vector3 size = Vector3::one();  // box: full edge lengths
  float radius = 0.5f;            // sphere, capsule
  float height = 2.0f;            // capsule: total height along local Y, caps included
  // Mesh: copied at creation; three indices per triangle. Static or kinematic only.
  std::span<const Vector3> vertices;
  std::span<const uint32_t> indices;

  static ShapeDef Box(Vector3 center, Vector3 size) {
    ShapeDef s;
    s.type = ShapeType::Box;
    s.center = center;
    s.size = size;
    return s;
  }
  static ShapeDef Sphere(Vector3 center, float radius) {
    ShapeDef s;
    s.type = ShapeType::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
  }
  static ShapeDef Capsule(Vector3 center, float radius, float height) {
    ShapeDef s;
    s.type = ShapeType::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    return s;
  }
  static ShapeDef Mesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
    ShapeDef s;
    s.type = ShapeType::Mesh;
    s.vertices = vertices;
    s.indices = indices;
    return s;
  }
};

struct BodyDef {
  BodyType type = BodyType::Static;
  float mass = 1.0f;
  bool useGravity = true;
  float drag = 0.0f;  // each step divides the velocity by (1 + drag * dt)
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  Vector3 velocity;
  Vector3 angularVelocity;  // radians per second
};

struct ColliderDef {
  ShapeDef shape;
  Pose pose;
  bool isTrigger = false;
  bool enabled = true;
  int layer = 0;          // 0..31
  uint64_t userData = 0;  // opaque to the world, handed back in hits and events
  BodyDef body;
  // A trigger riding on another collider's rigid body (e.g. a pick-up volume on a
  // brick): pose is then local to that collider's pose and the world moves it with
  // the body after every step. Only triggers may ride; the owner must have a body.
  ColliderId attachedTo;
};

struct CharacterControllerDef {
  Vector3 position;  // the owner's position; the capsule sits at position + center
  Vector3 center;
  float radius = 0.5f;
  float height = 2.0f;       // total, caps included
  float slopeLimit = 45.0f;  // degrees; steeper ground counts as wall
  float stepOffset = 0.3f;   // highest step climbed without jumping
  float skinWidth = 0.08f;   // gap kept to surfaces; contacts within it still count
  int layer = 0;
  uint64_t userData = 0;
  bool enabled = true;
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  ColliderId collider;
  uint64_t userData = 0;
};

// One overlapping pair. When both sides are triggers, `trigger` is either one;
// the component layer delivers the message to both sides.
struct TriggerEvent {
  ColliderId trigger;
  ColliderId other;
  uint64_t triggerUserData = 0;
  uint64_t otherUserData = 0;
};

// First contact of a pair where at least one side is a dynamic body.
struct CollisionEvent {
  ColliderId collider;
  ColliderId other;
  uint64_t userData = 0;
  uint64_t otherUserData = 0;
  Vector3 point;             // on `other`
  Vector3 normal;            // from `other` towards `collider`
  Vector3 relativeVelocity;  // velocity of `collider` minus `other` when they met
};

}  // namespace Engine
