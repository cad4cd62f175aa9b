#pragma once
// The stack of bricks on one character's back: picks up bricks its trigger volume
// meets, gives the top brick to a step slot that accepts it, throws the whole
// stack off when the character is hit. On the character's root object.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/components/Collider.h"
#include "game/bricks/CollectibleHolder.h"
#include "game/bricks/ColorPalette.h"
#include "game/contracts/ICharacterCollectibleHandler.h"
#include "game/bricks/ICollectibleSpawner.h"
#include "game/characters/PlayerModelColorSetter.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/util/InterfaceHandle.h"

namespace Zelvan::Entity::Collectibles::Collectors {

class CharacterCollectibleHandler : public Engine::Behaviour,
                                    public ICharacterCollectibleHandler,
                                    public IColorReceiver {
 public:
  // Finish staircase steps: filled while the character stays in them.
  static inline const std::string EndPlacerTag = "EndPlacer";
  // Knocked-off bricks are pushed from points this far around the hit.
  static constexpr float HitScatter = 10.0f;

  // ---- ICharacterCollectibleHandler
  const Stack& _characterCollectibles() const override { return stack_; }
  void SetHolder(ICollectibleHolder* h) override { _collectibleHolder = h; }
  int ballCount() const override { return static_cast<int>(stack_.size()); }
  bool IsTouchedLast() const override { return isTouchedLast_; }
  void IsTouchedLast(bool value) override { isTouchedLast_ = value; }
  void GetHitByAnother(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) override;
  void GetHitByAnotherRandomDir(float explosionForce, Engine::Vector3 explosionPosition,
                                float explosionRadius) override;
  void AddHackyCollectible(int count) override;
  void JustExplodeCollectibles(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) override;

  // ---- IColorReceiver
  IColorSelector* _colorSelector() const override { return colorSelector_.get(); }
  const std::shared_ptr<Engine::Material>& mat() const override { return mat_; }
  Engine::Color color() const override { return color_; }
  void ColorSelectorOnOnColorSet(const AtlasPtr& so) override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerStay(Engine::Collider* other) override;

  // Offers the step whose trigger is `slot` again, as on entering it.
  bool RetryPlacer(Engine::Collider* slot) { return slot && InteractWith(slot); }
  ICollectibleHolder* collectibleHolder() const { return _collectibleHolder.get(); }
  const AtlasPtr& atlas() const { return atlas_; }
  // The character's stage; 0 without a stage progression.
  int StageIndex() const;

 protected:
  // The step slot interaction on entering a slot's trigger.
  virtual bool PlacerInteract(Engine::Collider* other);
  // The same while staying, only for colliders tagged `tag`.
  virtual bool PlacerInteract(Engine::Collider* other, const std::string& tag);
  virtual void ReleaseCollectibleToPlacer(ICollectible* currentCollectible);
  virtual void GrabCollectible(ICollectible* collectible, bool notr);

  // Steps 2 to 6 of a slot interaction; true when a brick was released.
  bool InteractWith(Engine::Collider* other);
  void PickUp(ICollectible* c);
  bool InStack(const ICollectible* c) const;
  void RemoveFromStack(const ICollectible* c);
  void OnCollectibleDestroyed(ICollectible* c);
  template <class F>
  void ThrowAll(F&& each);

  Stack stack_;
  Utility::InterfaceHandle<ICollectibleHolder> _collectibleHolder;
  Engine::Handle<Utility::PlayerModelColorSetter> _playerModelColorSetter;
  Utility::InterfaceHandle<ICollectibleSpawner> _spawner;
  Engine::Handle<ColorSelector> colorSelector_;
  std::shared_ptr<Engine::Material> mat_;
  Engine::Color color_;
  AtlasPtr atlas_;
  Engine::Handle<Engine::Collider> _collider;
  Utility::InterfaceHandle<Passables::ICharacterPassableHandler> passableHandler;
  bool isTouchedLast_ = false;
};

}  // namespace Zelvan::Entity::Collectibles::Collectors
