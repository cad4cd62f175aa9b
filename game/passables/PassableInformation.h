#pragma once
// The colour statistics of one crossing's steps, as the AI reads them.
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/util/InterfaceHandle.h"

namespace Zelvan::DataHolders {

class PassableInformation {
 public:
  using Placer = Entity::Collectibles::Placers::ICollectiblePlacer;
  // Colour -> count, in the order colours are first met along the steps.
  using ColorCounts = std::vector<std::pair<Engine::Color, int>>;

  PassableInformation(Engine::Transform* passable, Engine::Transform* inRef, bool isHackable,
                      Engine::Component* aiTarget);

  // Step colours leaving out white and, when given, toIgnore.
  const ColorCounts& ColorsOnPassable(const Engine::Color* toIgnore = nullptr);
  float GetColorRatio(Engine::Color c);
  int PlacerCount();
  // The most frequent colour (the first met among equals); all-zero and 0 when none.
  std::pair<Engine::Color, int> GetHighestColorOnPassable();
  float GetHighestRatio();
  Engine::Vector3 inPosition();
  Engine::Transform* inRef() const { return inRef_.get(); }
  bool GetIsHackable() const { return isHackable_; }
  Engine::Component* AITarget() const { return aiTarget_.get(); }
  Engine::Transform* passable() const { return passable_.get(); }

 private:
  void FindPlacers();
  Engine::Color _baseColor = Engine::Color::white();
  Engine::Handle<Engine::Transform> passable_;
  ColorCounts _colorsOnPassable;
  std::vector<Utility::InterfaceHandle<Placer>> _placers;
  bool placersFound_ = false;
  Engine::Handle<Engine::Transform> inRef_;
  bool isHackable_ = true;
  Engine::Handle<Engine::Component> aiTarget_;
};

}  // namespace Zelvan::DataHolders
