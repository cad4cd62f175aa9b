#pragma once
// The brick entity. It lies at its spawn spot in its owner's colour, flies onto a
// character's back when collected, goes back to its spot (or vanishes) when spent
// on a step, and flies off, possibly turning neutral grey, when its carrier is hit.
//
// States: Lying (IsTaken false, under the spawner), Carried (IsTaken, under a
// character's holder), Flying (IsTaken, under the spawner, dynamic body), Destroyed.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/components/Renderer.h"
#include "game/bricks/CollectibleForceHandlerBase.h"
#include "game/bricks/CollectibleGFX.h"
#include "game/contracts/ICollectible.h"
#include "game/characters/AnimationController.h"
#include "game/fx/EffectController.h"
#include "game/util/InterfaceHandle.h"

namespace Zelvan::Entity::Collectibles {

class CollectibleBase : public ICollectible {
 public:
  // Stacking height of one brick: the active style piece's height.
  static inline float VerticalSize = 0.35f;
  static int BaseColor();
  static inline Engine::Event<ICollectible*> OnDestroyed;
  static constexpr float GhostTransparency = 0.74f;
  static constexpr float Duration = 0.2f;  // seconds of the flight onto the back
  static constexpr float SpawnTriggerMaxDelay = 0.2f;

  std::vector<Engine::Handle<CollectibleGFX>> GFXes;
  Engine::Handle<Engine::Renderer> secondRenderer;  // translucent outline
  Engine::Color color;
  bool IsTaken = false;
  Engine::Handle<Controllers::Playables::AnimationController> animationController;

  // ---- ICollectible
  bool GetCollectible(Engine::Transform* parent, Engine::Color characterColor, Engine::Vector3 targetLocalPos,
                      bool& notr) override;
  bool CheckAvailable(int stageIndex) const override { return stageIndex == _levelIndex; }
  using ICollectible::CheckAvailable;
  void SetCollectibleProps(Engine::Transform* parent, Engine::Vector3 position, Engine::Color color,
                           const MaterialPtr& material, int skinIndex, int levelIndex, bool holdSpawnPosition) override;
  void BecomeNotr(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) override;
  void SetColor(Engine::Color c, const MaterialPtr& material) override;
  void SetStartColor(Engine::Color c, const MaterialPtr& material) override;
  bool OnGround() const override { return !IsTaken; }
  Engine::Vector3 position() const override { return transform()->position(); }
  Engine::Color Color() const override { return color; }
  Engine::Color StartColor() const override { return _startColor; }
  void ReturnStartPosition(int index) override;
  void CollectibleDestroy() override;
  void StartExplode(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) override;

  // ---- lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Stores the start colour and material without any animation.
  virtual void ChangeStartColor(Engine::Color c, const MaterialPtr& material);
  // Shows style skinIndex; its height becomes VerticalSize.
  void ActivateGFXes(int skinIndex);

  const MaterialPtr& currentMaterial() const { return currentMaterial_; }
  const MaterialPtr& startMaterial() const { return _startMaterial; }
  Engine::Vector3 startPosition() const { return _startPosition; }
  int levelIndex() const { return _levelIndex; }
  Engine::Transform* startParent() const { return _startParent.get(); }
  ICollectibleForceHandler* forceHandler() const { return _collectibleForceHandler.get(); }

 protected:
  Engine::Color _startColor;
  MaterialPtr _startMaterial;
  Engine::Vector3 _startPosition;  // zero: no spawn spot, the brick vanishes when spent
  Engine::Handle<Engine::Transform> _startParent;
  Engine::Handle<Controllers::Playables::EffectController> _effectController;
  Engine::Handle<CollectibleForceHandlerBase> _collectibleForceHandler;
  int _levelIndex = 0;

 private:
  void Reuse() { IsTaken = false; }
  void OnCollectibleStyleChange(int index);
  Engine::Routine SpawnAnimation();
  Engine::Routine SplashLater();
  Engine::Routine Flight(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius);

  MaterialPtr currentMaterial_;
  Engine::MaterialPropertyBlock propertyBlock_;
  // Found when created, inactive ones included, so recolouring walks no hierarchy.
  std::vector<Utility::InterfaceHandle<IAtlasChanger>> atlasChangers_;
  std::vector<Utility::InterfaceHandle<Utility::IColorChanger>> colorEffects_;
  bool styleSubscribed_ = false;
  bool destroyAnnounced_ = false;
};

}  // namespace Zelvan::Entity::Collectibles
