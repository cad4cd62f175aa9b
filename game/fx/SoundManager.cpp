/*
 * Builds one audio source per valid authored entry and plays them by type. Awake settles which
 * manager stays, then fills the type-to-source map that the static PlaySound reads through the
 * shared instance handle. Calls made before Awake or after OnDestroy therefore find no manager and
 * return silently.
 */
#include "game/fx/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace Zelvan::Core {

const char* ToString(SoundType type) {
  switch (type) {
    case SoundType::BGM: return "BGM";
    case SoundType::CollectBlock: return "CollectBlock";
    case SoundType::DropBlock: return "DropBlock";
    case SoundType::BuidBridge: return "BuidBridge";
    case SoundType::Win: return "Win";
    case SoundType::Fail: return "Fail";
    case SoundType::FlyCoins: return "FlyCoins";
    case SoundType::AddSkinProgress: return "AddSkinProgress";
    case SoundType::UnlockSkin: return "UnlockSkin";
  }
  return "Unknown";
}

void SoundManager::Awake() {
  if (instance_ && instance_.get() != this) {
    Engine::Runtime::Destroy(gameObject());
    return;
  }
  instance_ = this;
  Engine::Runtime::DontDestroyOnLoad(gameObject());
  for (const SoundInfo& info : sounds) {
    // The type is a raw authored int, so it is checked before the cast: 0 to 8 pass, while -1 or 9
    // is logged and skipped without stopping the loop.
    if (info.type < 0 || info.type > static_cast<int>(SoundType::UnlockSkin)) {
      Engine::Log::Error(Engine::Cat("SoundManager: unknown sound type ", info.type, "; entry skipped"));
      continue;
    }
    auto* child = Engine::GameObject::Create(ToString(static_cast<SoundType>(info.type)), transform());
    auto* source = child->AddComponent<Engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->volume = 1;
    source->clipPath = info.clip;
    if (!info.clip.empty()) source->SetClip(Engine::AudioClip::Load(Engine::Resources::FileOf(info.clip)));
    sources_[info.type] = source;
  }
}

void SoundManager::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here, and must not clear the handle to the manager
  // that was kept.
  if (instance_.get() == this) instance_ = nullptr;
}

void SoundManager::PlaySound(SoundType type) {
  SoundManager* self = instance_.get();
  if (!self) return;
  auto it = self->sources_.find(static_cast<int>(type));
  if (it == self->sources_.end()) return;
  Engine::AudioSource* source = it->second.get();
  if (!source) return;
  // An entry with an empty path has a source but no clip, so it stays silent.
  if (Engine::AudioClipPtr clip = source->clip()) source->PlayOneShot(clip);
}

}  // namespace Zelvan::Core
