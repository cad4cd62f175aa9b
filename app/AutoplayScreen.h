#pragma once
// What the autoplay sees of the screens: controls found by their path, and taps on
// them through the event system, as a finger gives them.
#include <string>

namespace Engine {
class GameObject;
}

namespace App {

// By path from a scene root ("UI/StartCanvas/TapArea"); null unless it is shown.
Engine::GameObject* FindShown(const std::string& path);
// Taps the middle of a shown control with the given touch id, when nothing covers it
// there; false if it is hidden or covered.
bool TapShown(Engine::GameObject* go, int finger);

}  // namespace App
