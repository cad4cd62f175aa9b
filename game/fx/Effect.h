#pragma once
// The common play/stop contract of the small visual effects.
#include "engine/core/Component.h"

namespace Zelvan::DataHolders {

// Whether an effect ends by itself, and after how many seconds.
struct AnimationStopData {
  AnimationStopData() = default;
  AnimationStopData(bool canStopItself, float duration) : CanStopItself(canStopItself), Duration(duration) {}
  bool CanStopItself = false;
  float Duration = 0.0f;
};

}  // namespace Zelvan::DataHolders

namespace Zelvan::Entity::Effects {

class IEffect {
 public:
  virtual ~IEffect() = default;
  virtual void Play() = 0;
  virtual void Stop() = 0;
};

class EffectBase : public Engine::Behaviour, public IEffect {
 public:
  const DataHolders::AnimationStopData& animationStopData() const { return _animationStopData; }

 protected:
  DataHolders::AnimationStopData _animationStopData;
};

}  // namespace Zelvan::Entity::Effects
