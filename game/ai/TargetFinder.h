#pragma once
// The default AI controller. While idle it decides every 0.2 to 0.65 s between
// collecting another brick and going to build, finds a target by probing ever
// larger boxes around the character, and walks the target's points through the
// path requester. It also notices when a walk can no longer end (the target is
// gone, the path was lost) and chooses again.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"  // Handle<Transform> casts to it
#include "game/ai/AITarget.h"
#include "game/contracts/PaletteEntry.h"

namespace Zelvan::Controllers::Playables {
class AnimationController;
}

namespace Engine {
class Collider;
}
namespace Zelvan::PathFinding {
class IAStarPathRequester;
}
namespace Zelvan::Actions::Movement {
class AIMovement;
}
namespace Zelvan::Entity::Passables {
class ICharacterPassableHandler;
}
namespace Zelvan::Entity::Collectibles::Collectors {
class ICharacterCollectibleHandler;
}
namespace Zelvan::DataHolders {
class PassableAITargetHolderBase;
}

namespace Zelvan::Utility {

class TargetFinder : public Engine::Behaviour {
 public:
  enum class Status { Collecting = 0, Releasing = 1 };
  static constexpr float ReleaseTreshold = 0.8f;
  static constexpr int kProbeAttempts = 10;
  static constexpr int kMaxProbeHits = 512;
  // A walk that has no path and no request for this long is over.
  static constexpr float kLostWalkSeconds = 0.5f;
  // A walk that moves less than kStallDistance in kStallSeconds is given up.
  static constexpr float kStallSeconds = 2.0f;
  static constexpr float kStallDistance = 0.5f;
  static constexpr int kPassedOver = 4;
  // How far from the last crossing's approach a held AI still retreats down it.
  static constexpr float kRetreatReach = 12.0f;
  // How far to either side of a crossing's centre line its steps reach.
  static constexpr float kCrossingHalfWidth = 2.0f;
  static constexpr float kPassOverSeconds = 8.0f;
  // How near a crossing's approach the straight leg over the crossing may start.
  static constexpr float kApproachReach = 2.0f;
  static inline Engine::Vector3 _halfExtends{1, 3, 1};

  std::string collectibleLayer = "Collectible";
  std::string groundLayer = "Ground";
  float timeBetweenSearch = 0.2f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider* other) override;

  void OnStageChange(Entity::Passables::ICharacterPassableHandler* handler);
  void OnPathDone();
  // The difficulty control's forced target.
  void SetTarget(Entity::AITargets::AITarget* target, Status status);
  void ResetProps();

  // The collect-or-build draw for one search: true to build.
  static bool DrawBuild(int count, int total);
  // The probe: the target of the smallest box that holds a suitable hit; none.
  Entity::AITargets::AITarget* GetTargetTransform(const std::string& layer);
  // Half size of the probe's attempt k (0 based).
  static Engine::Vector3 ProbeHalfExtents(int attempt);

  Status status() const { return _status; }
  bool active() const { return _active; }
  Entity::AITargets::AITarget* target() const { return _target.get(); }
  int currentTargetIndex() const { return currentTargetIndex_; }
  Engine::Color color() const { return color_; }
  bool started() const { return started_; }
  // What the AI is doing, for logs and the tests' stuck watch.
  std::string Describe() const;

 private:
  void FindTarget(const std::string& layer);
  void WalkTo(int index);
  void GoIdle();
  void OnPlayable();
  void OnColorSet(const AtlasPtr& so);
  Entity::AITargets::AITarget* GetInteractable(int count, bool grey);
  bool Suits(Engine::Collider* hit, bool grey, Entity::AITargets::AITarget** target,
             DataHolders::PassableAITargetHolderBase** holder) const;
  int StageIndex() const;
  int BallCount() const;
  void WatchWalk();
  bool OnMesh() const;
  static Engine::Transform* FinishOfArena();
  bool OnFinalStage() const;
  static bool OnCrossingSteps(Engine::Vector3 approach, Engine::Vector3 arrival, Engine::Vector3 p);
  bool RunForFinish();
  // Once the level end has stopped everybody: stands for good (true).
  bool RaceOver();

  Entity::Passables::ICharacterPassableHandler* _characterPassableHandler = nullptr;
  PathFinding::IAStarPathRequester* _targetChangeable = nullptr;
  Actions::Movement::AIMovement* movement_ = nullptr;
  Entity::Collectibles::Collectors::ICharacterCollectibleHandler* _characterCollectibleHandler = nullptr;
  Controllers::Playables::AnimationController* animationController = nullptr;
  IColorSelector* _colorSelector = nullptr;
  Engine::Color color_;
  bool _active = false;
  bool started_ = false;
  bool subscribed_ = false;
  Status _status = Status::Collecting;
  Engine::Handle<Entity::AITargets::AITarget> _target;
  bool hasTarget_ = false;    // a target was taken (to notice it being destroyed)
  bool forwardWalk_ = false;  // walking the few units off a crossing
  bool retreating_ = false;   // out of bricks, back down a crossing's steps
  // On the final stage: 1 on the mesh towards the finish, 2 straight on into it.
  int finishLeg_ = 0;
  Engine::Handle<Entity::AITargets::AITarget> lastCrossing_;
  int lastCrossingStage_ = 0;  // the stage it was chosen from
  int currentTargetIndex_ = 0;
  int stageWalkedOnFrom_ = 0;  // the stage of the last crossing left forwards
  float deltaTime = 0;
  float lostFor_ = 0;
  float stallTimer_ = 0;
  Engine::Vector3 stallFrom_;
  std::array<Engine::Collider*, kMaxProbeHits> hits_{};
  int hitCount_ = 0;
  std::vector<Engine::Vector3> points_;
  // Bricks walked to and not picked up (out of reach: under a crossing, on a ledge):
  // passed over for a while, or the smallest box would offer them for ever.
  struct Passed {
    Engine::Handle<Entity::AITargets::AITarget> target;
    float until = 0;
  };
  std::array<Passed, kPassedOver> passedOver_{};
  int nextPassed_ = 0;
  float clock_ = 0;
  bool PassedOver(const Entity::AITargets::AITarget* t) const;
};

}  // namespace Zelvan::Utility
