#pragma once
// Legacy clip playback for crossings, behind plain functions: the animation and the
// render headers each name a WrapMode of their own and cannot meet in one file.
namespace Engine {
class GameObject;
}

namespace Zelvan::Entity::Passables {
// Plays go's legacy animation (unless it is playing and unlessPlaying is set).
void PlayAnimationOn(Engine::GameObject* go, bool unlessPlaying);
// Plays the first legacy animation found on go or under it.
void PlayFirstAnimationUnder(Engine::GameObject* go);
}  // namespace Zelvan::Entity::Passables
