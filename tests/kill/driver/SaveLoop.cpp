// The game's own save path in a loop, for the kill test: every step raises the coin
// balance by one through SaveSystem (which writes the whole record and flushes), and
// only after the setter has returned prints "ack <coins>". The level is kept at
// coins / 10 in the same record, so a half-written record would show.
//
//   zelvan_save_loop <data folder> [steps]   (no steps: until killed)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/SaveSystem.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zelvan_save_loop <data folder> [steps]\n");
    return 2;
  }
  Engine::Log::SetLevel(Engine::LogLevel::Error);
  Engine::Application::SetPersistentDataPath(argv[1]);
  const long steps = argc > 2 ? std::atol(argv[2]) : -1;
  using Zelvan::Save::SaveSystem;
  std::printf("start %d\n", SaveSystem::Coins());
  std::fflush(stdout);
  for (long i = 0; steps < 0 || i < steps; ++i) {
    const int coins = SaveSystem::Coins() + 1;
    SaveSystem::playerInfo().level = coins / 10;  // saved with the coins, in one record
    SaveSystem::Coins(coins);
    std::printf("ack %d\n", coins);
    std::fflush(stdout);
  }
  Engine::PlayerPrefs::Close();
  return 0;
}
