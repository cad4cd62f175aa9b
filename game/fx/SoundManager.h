#pragma once
// The game's sound effects by type. One manager per process (the first one created);
// each authored entry gets its own source. A type without an entry plays nothing,
// so screens call PlaySound whatever the authored set holds.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/components/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Zelvan::Core {

enum class SoundType {
  BGM = 0,
  CollectBlock = 1,
  DropBlock = 2,
  BuidBridge = 3,
  Win = 4,
  Fail = 5,
  FlyCoins = 6,
  AddSkinProgress = 7,
  UnlockSkin = 8
};

const char* ToString(SoundType type);

struct SoundInfo {
  int type = 0;
  std::string clip;  // resource path of the clip
  template <class V>
  void VisitFields(V& v) {
    v("type", type);
    v("clip", clip);
  }
};

class SoundManager : public Engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "Zelvan.Core.SoundManager";
  std::vector<SoundInfo> sounds;  // authored; a later entry for a type replaces an earlier one

  static SoundManager* instance() { return instance_.get(); }
  // Plays the type's clip once (overlapping plays allowed); nothing without an entry.
  static void PlaySound(SoundType type);
  bool HasEntry(SoundType type) const { return sources_.count(static_cast<int>(type)) != 0; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::map<int, Engine::Handle<Engine::AudioSource>> sources_;
  static inline Engine::Handle<SoundManager> instance_;
};

}  // namespace Zelvan::Core
