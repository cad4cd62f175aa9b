#pragma once
// Registers the channel components and the resets of the channel's class-wide state.
namespace Zelvan::Publisher {
void RegisterTypes();
}
