#pragma once
// Registers the screen components and hands the level loader its loading canvas.
namespace Zelvan::UI {
void RegisterTypes();
}
