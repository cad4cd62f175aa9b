/*
 * Shows a random phrase and smiley for each knock-out event it receives while enabled. The phrases
 * are shared by all instances, the handles belong to each one, and the pop-up is hidden by scaling
 * it to zero.
 */
#include "game/level_end/KillText.h"

#include "engine/anim/components/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/level_end/AILevelEndBehaviour.h"
#include "game/util/TextTables.h"

using Zelvan::Entity::Environment::LevelEnd::AILevelEndBehaviour;

void KillText::Awake() {
  if (!killText) killText = GetComponent<Engine::Text>();
  anim = GetComponent<Engine::Animation>();
  // The handles above are set before this return because each instance needs its own, even when
  // the phrases already exist.
  if (!texts.empty()) return;  // split once per process, in the language of the first level
  const std::string& all = ML::game::killWords.Get();
  size_t from = 0;
  for (size_t at; (at = all.find('/', from)) != std::string::npos; from = at + 1)
    texts.push_back(all.substr(from, at - from));
  // The piece after the last slash; a text without any slash becomes a single phrase.
  texts.push_back(all.substr(from));
}

void KillText::OnEnable() {
  AILevelEndBehaviour::OnPlayerKickOut.Subscribe(this, &KillText::OnKickOut);
  if (auto* s = smileyAnim.get()) s->SetActive(false);
  // Scaled away rather than deactivated, so the object stays enabled and subscribed.
  transform()->SetLocalScale(Engine::Vector3::zero());
}

void KillText::OnDisable() { AILevelEndBehaviour::OnPlayerKickOut.Unsubscribe(this, &KillText::OnKickOut); }

void KillText::OnKickOut() {
  if (texts.empty()) return;
  // The upper bound is exclusive, which keeps the index inside the list.
  shown_ = texts[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(texts.size())))];
  if (auto* t = killText.get()) t->text = shown_;
  transform()->SetLocalScale(Engine::Vector3::one());
  if (auto* a = anim.get()) a->Play();
  if (auto* s = smileyAnim.get()) {
    s->SetActive(true);
    if (auto* img = s->GetComponent<Engine::Image>(); img && !emojis.empty())
      img->sprite = emojis[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(emojis.size())))];
  }
}

void KillText::AnimationEnded() {
  if (auto* s = smileyAnim.get()) s->SetActive(false);
}
