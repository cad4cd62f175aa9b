#pragma once
// Step slots: one step of a crossing (bridge stair, ladder rung, finish staircase
// step, bonus step). A carrier with bricks that runs into a slot of another colour
// spends its top brick there; the slot's hidden brick shows and fades to the
// carrier's colour and its blocker lets the carrier through. Without bricks the
// blocker holds it. Walking back down is always allowed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/components/MeshRenderer.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/contracts/PaletteEntry.h"

namespace Zelvan::Entity::Collectibles::Placers {

class CollectiblePlacer : public Engine::Behaviour, public ICollectiblePlacer, public Utility::IColorChanger {
 public:
  static constexpr float ColorLerpDuration = 0.35f;
  // A slot is going back for a carrier whose direction is this far from the
  // reference below 0 (normal) or 0.25 (ladder and finish kinds).
  static constexpr float StandingBeyondDot = -0.1f;

  // ---- authored
  Engine::Handle<Engine::Collider> blocker;
  Engine::Handle<Engine::BoxCollider> trigger;
  Engine::Handle<Engine::MeshRenderer> renderer;
  Engine::Handle<Engine::Transform> collisionIgnoreRef;  // forward points up the crossing

  // ---- ICollectiblePlacer
  bool Activate(Engine::Color color, Engine::Collider* collider, Engine::Vector3 position,
                int playerCollectibleCount) override;
  bool IsLastOneBeforeGate() const override { return isLastOneBeforeGate_; }
  void IsLastOneBeforeGate(bool value) override { isLastOneBeforeGate_ = value; }
  Engine::Color Color() const override { return color_; }
  bool IsLadder() const override { return false; }
  void ResizeCollider() override;

  // ---- IColorChanger: fades the placed brick to c.
  void ChangeColor(Engine::Color c) override;

  void Awake() override;
  void OnTriggerStay(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

  // Whether b's collisions with a are ignored after the call; tells a ladder
  // blocker first, then changes the physics state only when it differs.
  static void SetCollisionIgnore(Engine::Collider* a, Engine::Collider* b, bool shouldIgnore);
  Engine::Vector3 referenceForward() const;

 protected:
  virtual bool CheckPlayerCanAttract(Engine::Color color, Engine::Collider* collider, Engine::Vector3 forward,
                                     int playerCollectibleCount);
  // True when the carrier is going back (and it was let through).
  virtual bool CheckDotProduct(Engine::Collider* collider, Engine::Vector3 forward, int playerCollectibleCount);
  virtual bool GoingBack(const Engine::Collider* collider, Engine::Vector3 forward) const;
  bool OnCollectibleEnd(Engine::Collider* collider);
  bool OnSameColor(Engine::Color color, Engine::Color c) const { return color == c; }
  bool SetCollisionWhileGoingBack(Engine::Collider* collider, int playerCollectibleCount, bool shouldIgnore);
  void FadeTo(Engine::Color target);
  void LetTurnedCarrierBack(Engine::Collider* other);
  // Bridge steps only: a ladder's climber cannot turn round, and the finish
  // staircase lets go of an empty-handed climber its own way.
  virtual bool LetsTurnedCarrierBack() const { return !IsLadder(); }

  Engine::Color color_ = Engine::Color::white();
  bool isLastOneBeforeGate_ = false;
  Engine::RoutineHandle fade_;
  // Carriers let through while facing down; tested again while they stay.
  std::vector<Engine::Handle<Engine::Collider>> wentBack_;
};

class LadderCollectiblePlacer : public CollectiblePlacer {
 public:
  bool IsLadder() const override { return true; }

 protected:
  bool GoingBack(const Engine::Collider* collider, Engine::Vector3 up) const override;
};

// The finish staircase step ("EndPlacer"), filled while the carrier stays in it.
class EndStairPlacer : public CollectiblePlacer {
 public:
  Engine::Handle<Engine::Collider> ground;

 protected:
  bool LetsTurnedCarrierBack() const override { return false; }
  bool CheckPlayerCanAttract(Engine::Color color, Engine::Collider* collider, Engine::Vector3 forward,
                             int playerCollectibleCount) override;
};

// A bonus step: shows its authored colour whoever paints it.
class BonusCollectiblePlacer : public CollectiblePlacer {
 public:
  Engine::Color c = Engine::Color::white();
  void ChangeColor(Engine::Color) override { FadeTo(c); }
};

}  // namespace Zelvan::Entity::Collectibles::Placers
