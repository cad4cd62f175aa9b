#pragma once
// Registers the effect components for scene and prefab files.
namespace Zelvan::Fx {
void RegisterTypes();
}
