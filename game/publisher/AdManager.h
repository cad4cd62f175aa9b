#pragma once
// The older ad integration's entry point. It shows nothing: rewards of that
// integration would arrive through AdEventHandler's events, which nothing raises, so
// a screen still wired to it gets no reward (the current path is AD::OpenVideo).
#include <string>

class AdManager {
 public:
  static void ShowRewardedVideo(const std::string& placement);
};
