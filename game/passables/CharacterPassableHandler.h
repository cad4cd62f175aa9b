#pragma once
// A character's stage progression: its stage index, moved forward when it goes
// through a crossing, the class-wide stage-change event the brick spawner listens
// to, arrivals per stage, and for the player the walk off the crossing.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/contracts/ICharacterPassableHandler.h"
#include "game/contracts/PaletteEntry.h"
#include "game/util/InterfaceHandle.h"

namespace Engine {
class Collider;
}
namespace Zelvan::Entity::Environment {
class ICollectiblePositionHolder;
}
namespace Zelvan::Entity::Collectibles {
class ICollectible;
namespace Collectors {
class ICharacterCollectibleHandler;
}
}  // namespace Zelvan::Entity::Collectibles
namespace Zelvan::Controllers::Playables {
class ActionController;
}
class PathMovementBase;

namespace Zelvan::Entity::Passables {

class IPassable;
class IPassableTrigger;

class CharacterPassableHandler : public Engine::Behaviour,
                                 public ICharacterPassableHandler,
                                 public Collectibles::Collectors::IColorReceiver {
 public:
  using CarriedBricks = std::vector<Engine::Handle<Collectibles::ICollectible>>;
  // The character's palette entry, the spawn area of the stage reached (may be none),
  // whether that area exists, the bricks it carries and its new stage index.
  static inline Engine::Event<const AtlasPtr&, Environment::ICollectiblePositionHolder*, bool, const CarriedBricks&,
                              int>
      OnCharacterStageChange;
  // Stage index -> arrivals in this level; emptied when the player's handler is made.
  static inline std::map<int, int> stagePassedInfos;

  int stageIndex = 0;
  int StageIndex() const override { return stageIndex; }

  // ---- IColorReceiver
  IColorSelector* _colorSelector() const override;
  const std::shared_ptr<Engine::Material>& mat() const override { return mat_; }
  Engine::Color color() const override { return color_; }
  void ColorSelectorOnOnColorSet(const AtlasPtr& so) override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerStay(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

  bool HasPassed(const IPassable* p) const;
  const AtlasPtr& atlas() const { return atlas_; }

 protected:
  virtual void OnExitPassable(IPassableTrigger* passableTrigger);
  // Announces the arrival; decAmount is the crossing's stage gain.
  virtual void ChangeStage(IPassable* passable, int decAmount);
  // Bridges: every physics step in their trigger volume.
  void BridgeInteraction(IPassableTrigger* trigger, IPassable* p);
  // Paths: once, on entering their trigger volume.
  void PathInteraction(IPassableTrigger* trigger, IPassable* p);
  void OnPathDone();
  // Colour of the bottom brick carried, else the character's own.
  Engine::Color CarriedColor() const;
  // A path has taken the character on (the player feels it).
  virtual void OnPathCaptured() {}

  Engine::Handle<Controllers::Playables::ActionController> actionController;
  std::vector<Utility::InterfaceHandle<IPassable>> passedOnes;
  Engine::Handle<Engine::Collider> _collider;
  Engine::Handle<PathMovementBase> pathMovement;
  Utility::InterfaceHandle<IColorSelector> colorSelector_;
  std::shared_ptr<Engine::Material> mat_;
  Engine::Color color_;
  AtlasPtr atlas_;
  Utility::InterfaceHandle<Collectibles::Collectors::ICharacterCollectibleHandler> _holder;

  // The path being followed: its trigger and crossing, and whether its stage
  // change waits for the end of the climb (ladders).
  Utility::InterfaceHandle<IPassableTrigger> pathTrigger_;
  Utility::InterfaceHandle<IPassable> pathPassable_;
  bool pathSubscribed_ = false;
  bool stageOnFinish_ = false;
  // A path left at its foot is not captured again until its trigger is left.
  Utility::InterfaceHandle<IPassableTrigger> abandonedTrigger_;
};

// Arrivals of one stage: on each spawn area object.
class PassableChecker : public Engine::Behaviour {
 public:
  static inline Engine::Event<int> OnStageDone;
  int siblingIndex = 0;
  int _passedCount = 0;

  void Awake() override;
  static int GetMaxPlayerCountUpToSiblingIndex(int i) { return i == 0 ? 6 : i == 1 ? 4 : 2; }
  void CountArrival();
  // The player entered the final stage.
  static void OnPlayerPassLastStage() { OnStageDone.Raise(3); }
};

}  // namespace Zelvan::Entity::Passables
