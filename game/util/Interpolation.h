#pragma once
// Small time-based helpers run as routines on a host behaviour, seeded shuffles and
// a range remap.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace Engine {
class Material;
}

namespace Zelvan::DataHolders {

// Blend coefficients of a movement component, and what it remembers between frames.
struct TransformInterpolater {
  float vectorLerpCoefficient = 1.0f;
  Engine::Vector3 oldVector;
  float quaternionLerpCoefficient = 1.0f;
  Engine::Quaternion oldQuaternion;

  template <class V>
  void VisitFields(V& v) {
    v("vectorLerpCoefficient", vectorLerpCoefficient);
    v("quaternionLerpCoefficient", quaternionLerpCoefficient);
  }
};

}  // namespace Zelvan::DataHolders

namespace Zelvan::Utility {

// Linear blend of two rotations (normalised component blend, as a "lerp" of
// quaternions), unclamped in t.
Engine::Quaternion QuaternionLerp(Engine::Quaternion a, Engine::Quaternion b, float t);

class Lerper {
 public:
  static void LocalRotationLerp(Engine::Behaviour* host, Engine::Quaternion target, float duration);
  static Engine::Routine LerpToTargetRotation(Engine::Handle<Engine::Transform> t, Engine::Quaternion target,
                                              float duration);
  static void WorldRotationLerp(Engine::Behaviour* host, Engine::Quaternion target, float duration);
  static Engine::Routine LerpToTargetWorldRotation(Engine::Handle<Engine::Transform> t, Engine::Quaternion target,
                                                   float duration);
  static void ColorChange(Engine::Behaviour* host, std::shared_ptr<Engine::Material> material, Engine::Color a,
                          Engine::Color b, float duration, bool ignoreTimeScale);
  static Engine::Routine ColorLerp(std::shared_ptr<Engine::Material> material, Engine::Color a, Engine::Color b,
                                   float duration, bool ignoreTimeScale);
};

class Slerper {
 public:
  static void LocalSlerp(Engine::Behaviour* host, Engine::Vector3 target, float duration, Engine::Vector3 dir,
                         bool quadrartic);
  static Engine::Routine SlerpToTarget(Engine::Handle<Engine::Transform> t, Engine::Vector3 target, float duration,
                                       Engine::Vector3 dir, bool quadrartic);
  // Spherical blend of two vectors (direction by angle, length linearly), unclamped.
  static Engine::Vector3 SlerpVectors(Engine::Vector3 a, Engine::Vector3 b, float t);
};

// A small seeded generator: equal seeds give equal orders.
class SeededRandom {
 public:
  explicit SeededRandom(int seed)
      : state_(static_cast<uint64_t>(static_cast<uint32_t>(seed)) + 0x9E3779B97F4A7C15ull) {}
  // [lo, hi)
  int Next(int lo, int hi);

 private:
  uint64_t state_;
};

class CollectionRandomiser {
 public:
  template <class T>
  static std::vector<T>& ShuffleList(std::vector<T>& list, int seed) {
    Shuffle(list.data(), list.size(), seed);
    return list;
  }
  template <class T>
  static T* ShuffleArray(T* array, size_t n, int seed) {
    Shuffle(array, n, seed);
    return array;
  }

 private:
  template <class T>
  static void Shuffle(T* items, size_t n, int seed) {
    if (n < 2) return;
    SeededRandom rng(seed);
    for (size_t i = 0; i + 1 < n; ++i) {
      size_t j = static_cast<size_t>(rng.Next(static_cast<int>(i), static_cast<int>(n)));
      std::swap(items[i], items[j]);
    }
  }
};

class ExtensionMethods {
 public:
  static float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }
};

}  // namespace Zelvan::Utility
