#pragma once
namespace Zelvan::UI {
// The screens' components under their authored names.
void RegisterScreenTypes();
// Class-wide state of the screens back to a fresh process (tests).
void ResetScreensForTests();
}  // namespace Zelvan::UI
