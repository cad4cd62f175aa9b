#pragma once
// Crossings between stages. A bridge is a staircase of step slots ending in a gate;
// a path (trampoline, slide, ladder) carries a character along an authored curve to
// a stage one or more places further on. Each has a trigger volume where stage
// progression asks it whether a character passes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/Renderer.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/contracts/ICollectiblePositionHolder.h"
#include "game/contracts/PaletteEntry.h"
#include "game/characters/PathMovement.h"
#include "game/core/Actions.h"
#include "game/passables/PassableAnimation.h"
#include "game/passables/PassableInformation.h"
#include "game/util/InterfaceHandle.h"

namespace Zelvan::Utility {
class IColliderIgnorer {
 public:
  virtual ~IColliderIgnorer() = default;
  virtual void ColliderIgnorer(Engine::Collider* other, bool shouldIgnore) = 0;
};

class ColorChanger : public Engine::Behaviour, public IColorChanger {};
}  // namespace Zelvan::Utility

namespace Zelvan::Entity::Passables {

using Environment::ICollectiblePositionHolder;

class IPassable {
 public:
  virtual ~IPassable() = default;
  // Asked every physics step a character stands in the trigger volume; forward is
  // its forward (up on ladders), stageIndex already raised by the stage gain.
  virtual bool CheckCanPass(Engine::Vector3 forward, Engine::Collider* other, Engine::Color c,
                            bool hasInteractedAlready, int stageIndex) = 0;
  virtual ICollectiblePositionHolder* _area() const = 0;
  virtual Engine::Event<Engine::Color>& OnPass() = 0;
  virtual void ColliderIgnorer(Engine::Collider* other, bool shouldIgnore) = 0;
  virtual int StagePassAmount() const = 0;
  virtual void StagePassAmount(int v) = 0;
  virtual Core::ActionType actionType() const = 0;
  virtual void actionType(Core::ActionType t) = 0;
  virtual void PlayAnimation() = 0;
  virtual int StageIndex() const = 0;
};

class IPassableInfoHolder {
 public:
  virtual ~IPassableInfoHolder() = default;
  virtual DataHolders::PassableInformation* PassableInformation() = 0;
};

class PassableColorChanger;

class PassableBase : public Engine::Behaviour,
                     public IPassable,
                     public Utility::IColliderIgnorer,
                     public IPassableInfoHolder {
 public:
  // ---- authored
  Engine::Handle<Engine::Collider> mainCollider;     // the gate
  Engine::Handle<Engine::Transform> passRefference;  // forward: the passing direction
  bool isBonus = false;
  Engine::Handle<Engine::Transform> inRef;
  bool isHackable = true;

  // ---- IPassable
  ICollectiblePositionHolder* _area() const override { return area_.get(); }
  Engine::Event<Engine::Color>& OnPass() override { return onPass_; }
  void ColliderIgnorer(Engine::Collider* other, bool shouldIgnore) override;
  int StagePassAmount() const override { return stagePassAmount_; }
  void StagePassAmount(int v) override { stagePassAmount_ = v; }
  Core::ActionType actionType() const override { return actionType_; }
  void actionType(Core::ActionType t) override { actionType_ = t; }
  int StageIndex() const override { return stageIndex_; }
  DataHolders::PassableInformation* PassableInformation() override { return info_.get(); }

  void Start() override;

  // Number of character colours, told by the palette when it loads.
  static inline std::function<int()> PaletteSize;
  // The AI's score of this crossing for colour c, in [0, 1]; 0 without steps.
  float Availability(Engine::Color c);
  // The crossing of highest Availability for c; none for an empty list.
  static PassableBase* BestOption(const std::vector<PassableBase*>& options, Engine::Color c);
  const std::vector<Utility::InterfaceHandle<Collectibles::Placers::ICollectiblePlacer>>& placers() const {
    return _placers;
  }
  // Set when authored data made the crossing unusable; it is switched off.
  bool rejected() const { return rejected_; }

  virtual void SetOthers(Engine::Color c) = 0;

 protected:
  // Logs the crossing's name and the reason and switches the crossing off.
  void Reject(const std::string& reason);
  // The stage the crossing stands in, from the spawn area among its parents; false
  // (rejected) when there is none.
  bool FindOwnStage();
  // The area gain places after the own one; false (rejected) when that stage is
  // past the finish. None for the finish itself.
  bool FindTargetArea(int gain);
  void BaseSetup();

  Utility::InterfaceHandle<ICollectiblePositionHolder> area_;
  Engine::Event<Engine::Color> onPass_;
  std::vector<Utility::InterfaceHandle<Collectibles::Placers::ICollectiblePlacer>> _placers;
  std::unique_ptr<DataHolders::PassableInformation> info_;
  int stagePassAmount_ = 1;
  Core::ActionType actionType_ = Core::ActionType::FreeMovement;
  int stageIndex_ = 0;
  bool rejected_ = false;
};

class PassableBridge : public PassableBase {
 public:
  static constexpr float PassDot = 0.25f;
  std::vector<Engine::Handle<PassableColorChanger>> appearances;
  std::vector<Engine::Handle<Engine::GameObject>> lights;
  bool willInformPlayer = true;

  void Awake() override;
  void Start() override;
  bool CheckCanPass(Engine::Vector3 forward, Engine::Collider* other, Engine::Color c, bool hasInteractedAlready,
                    int stageIndex) override;
  void SetOthers(Engine::Color c) override;
  void PlayAnimation() override {}
};

class PassablePath : public PassableBase {
 public:
  int stagePassAmount = 1;
  Engine::Handle<Engine::PathCreator> pathCreator;
  PathMovementBase::PathMovementType pathType = PathMovementBase::PathMovementType::Tramboline;
  Engine::Handle<Engine::GameObject> anim;  // the object whose legacy animation plays
  Engine::Handle<Engine::ParticleSystem> particle;

  void Awake() override;
  void Start() override;
  bool CheckCanPass(Engine::Vector3 forward, Engine::Collider* other, Engine::Color c, bool hasInteractedAlready,
                    int stageIndex) override;
  void SetOthers(Engine::Color) override {}
  void PlayAnimation() override;
};

// A path climbed with the character's up vector.
class PassableLadder : public PassablePath {};

class IPassableTrigger {
 public:
  virtual ~IPassableTrigger() = default;
  virtual IPassable* Passable() const = 0;
};

class PassableTrigger : public Engine::Behaviour, public IPassableTrigger {
 public:
  void Awake() override;
  IPassable* Passable() const override { return passable_.get(); }

 private:
  Utility::InterfaceHandle<IPassable> passable_;
};

class LadderPassableTrigger : public PassableTrigger {};

// On each stage's spawn area: every crossing leaving it.
class PassableHolder : public Engine::Behaviour {
 public:
  std::vector<Utility::InterfaceHandle<IPassable>> Passables;
  void Awake() override;
};

// The decoration of a crossing: takes the colour of the last character through,
// and flashes as a guide in the first level.
class PassableColorChanger : public Utility::ColorChanger {
 public:
  static constexpr float durationLerpColor = 0.3f;
  static constexpr float durationGuideLerpColor = 0.5f;
  std::vector<Engine::Handle<Engine::Renderer>> renderers;
  Engine::Color currColor = Engine::Color::white();
  bool isGuidDuration = false;
  Engine::Color guideColor0 = Engine::Color::white();
  Engine::Color guideColor1{0, 1, 0, 1};

  void ChangeColor(Engine::Color c) override;
  void GuideColor();
  void StopGuide();

 private:
  // Every renderer from its present colour to `to`, as one tween over [0, 1].
  void FadeAll(Engine::Color to, float duration, bool unscaled);
  void BeginFade(Engine::Color to);
  void Blend(float t);
  std::vector<Engine::Color> from_;  // per renderer, at the start of a fade
  Engine::Color to_ = Engine::Color::white();
  Engine::TweenRef fade_;
  Engine::SequenceRef guide_;
};

}  // namespace Zelvan::Entity::Passables
