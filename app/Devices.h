#pragma once
// Sound and haptics of one run, tied to the game's switches: the listener pause is
// the master mute, the haptics switch gates every impulse.
#include <memory>

namespace App {

class Devices {
 public:
  // silent: no audio device is opened (headless runs and tests).
  explicit Devices(bool silent);
  ~Devices();
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace App
