#pragma once
// The game's named layers and the pairs of them that never collide.
namespace Zelvan {

struct GameLayers {
  static constexpr int Ground = 8;
  static constexpr int Player = 9;
  static constexpr int Collectible = 10;
  static constexpr int Obstacle = 11;
  static constexpr int Passable = 12;
  // Names the layers in the engine's table; call before any scene loads.
  static void Register();
};

}  // namespace Zelvan
