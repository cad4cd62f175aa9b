// zelvan: the game. Opens a portrait window when there is a display; headless runs
// step fixed 1/60 s frames as fast as they can.
#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  App::Options options;
  std::string error;
  if (!App::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "zelvan: %s\n%s", error.c_str(), App::UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(App::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zelvan %s\n", Engine::Application::version());
    return 0;
  }
  return App::Run(options);
}
