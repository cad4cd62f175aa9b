#pragma once
// The meta-game's component types and the class-wide state it resets.
namespace Zelvan::Meta {
void RegisterTypes();
}
