#pragma once
// The brick as the rest of the game sees it: collected into a character's stack,
// spent on a step, knocked off, recoloured. It is a component contract, so a
// brick can be referred to by handle.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Engine {
class Material;
}

namespace Zelvan::Entity::Collectibles {

using MaterialPtr = std::shared_ptr<Engine::Material>;

class ICollectible : public Engine::Behaviour {
 public:
  // Tries to be collected into the stack under `parent` at `targetLocalPos` by a
  // character of `characterColor`; `notr` tells (also on failure) whether the brick
  // was neutral grey.
  virtual bool GetCollectible(Engine::Transform* parent, Engine::Color characterColor, Engine::Vector3 targetLocalPos,
                              bool& notr) = 0;
  // Can a character of this colour take the brick now.
  virtual bool CheckAvailable(Engine::Color characterColor, bool includeGray) = 0;
  // Does the brick belong to this stage.
  virtual bool CheckAvailable(int stageIndex) const = 0;
  virtual void SetCollectibleProps(Engine::Transform* parent, Engine::Vector3 position, Engine::Color color,
                                   const MaterialPtr& material, int skinIndex, int stageIndex,
                                   bool holdStartPosition) = 0;
  // Turns neutral and flies off.
  virtual void BecomeNotr(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) = 0;
  virtual void SetColor(Engine::Color color, const MaterialPtr& material) = 0;
  // Changes the colour the brick returns to.
  virtual void SetStartColor(Engine::Color color, const MaterialPtr& material) = 0;
  // Not taken (neither carried nor flying).
  virtual bool OnGround() const = 0;
  virtual Engine::Vector3 position() const = 0;
  virtual Engine::Color Color() const = 0;
  virtual Engine::Color StartColor() const = 0;
  // Back to the spawn spot, or gone, after being spent by a character on stage `index`.
  virtual void ReturnStartPosition(int index) = 0;
  // Announces and destroys.
  virtual void CollectibleDestroy() = 0;
  // Flies off keeping the colour.
  virtual void StartExplode(float explosionForce, Engine::Vector3 explosionPosition, float explosionRadius) = 0;
};

}  // namespace Zelvan::Entity::Collectibles
