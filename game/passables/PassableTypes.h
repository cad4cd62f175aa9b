#pragma once
// Registers the crossing and obstacle components.
namespace Zelvan::Passables {
void RegisterTypes();
}
