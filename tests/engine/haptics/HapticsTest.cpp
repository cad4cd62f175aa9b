/*
 * Checks that haptic impulses are counted and passed to game controllers as rumble, and that
 * switching haptics off stops both. Impulses count even with no controller attached, while rumbles
 * need one. A virtual SDL gamepad stands in for the hardware and stores the motor strengths it
 * receives.
 */
#include "engine/haptics/Haptics.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

using namespace Engine;

namespace {

TEST(Haptics, TheSwitchDecidesWhetherImpulsesAreGiven) {
  Haptics haptics;
  haptics.Light();
  haptics.Medium();
  haptics.Heavy();
  haptics.Heavy();
  EXPECT_EQ(haptics.ImpulseCount(), 4);
  EXPECT_EQ(haptics.ImpulseCount(HapticImpulse::Heavy), 2);
  haptics.SetEnabled(false);
  haptics.Light();
  haptics.Impulse(HapticImpulse::Heavy);
  EXPECT_EQ(haptics.ImpulseCount(), 4);
  haptics.SetEnabled(true);
  haptics.Light();
  // The first call and this last one; the one made while switched off is missing.
  EXPECT_EQ(haptics.ImpulseCount(HapticImpulse::Light), 2);
  EXPECT_EQ(haptics.RumbleCount(), 0);  // no controller: nothing to shake
}

TEST(Haptics, StrengthsGrowFromLightToHeavy) {
  // Weighs summed motor strength by duration, so a weaker but longer profile could still rank
  // higher.
  auto energy = [](HapticProfile p) { return (p.lowMotor + p.highMotor) * static_cast<float>(p.durationMs); };
  EXPECT_LT(energy(Haptics::LightProfile), energy(Haptics::MediumProfile));
  EXPECT_LT(energy(Haptics::MediumProfile), energy(Haptics::HeavyProfile));
}

// A virtual SDL gamepad records what the rumble calls reach it.
struct Pad {
  std::vector<std::pair<Uint16, Uint16>> rumbles;
  static int SDLCALL Rumble(void* self, Uint16 low, Uint16 high) {
    static_cast<Pad*>(self)->rumbles.emplace_back(low, high);
    return 0;
  }
};

TEST(Haptics, ImpulsesRumbleAnOpenedController) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  Pad pad;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test Pad";
  // SDL hands this pointer back to Rumble as self, so the pad must live until the device is
  // detached.
  desc.userdata = &pad;
  desc.Rumble = &Pad::Rumble;
  int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_GameController* controller = SDL_GameControllerOpen(index);
  ASSERT_TRUE(controller) << SDL_GetError();

  Haptics haptics;
  haptics.AddController(controller);
  haptics.AddController(controller);  // once is enough
  EXPECT_EQ(haptics.ControllerCount(), 1);
  haptics.Light();
  haptics.Heavy();
  haptics.SetEnabled(false);
  haptics.Medium();
  ASSERT_EQ(pad.rumbles.size(), 2u);
  // Light leaves the low motor still and uses the high one; Heavy drives the low motor at full
  // strength.
  EXPECT_EQ(pad.rumbles[0].first, 0);
  EXPECT_GT(pad.rumbles[0].second, 0);
  EXPECT_EQ(pad.rumbles[1].first, 0xFFFF);
  EXPECT_EQ(haptics.RumbleCount(), 2);

  haptics.SetEnabled(true);
  haptics.RemoveController(controller);
  haptics.Medium();
  EXPECT_EQ(pad.rumbles.size(), 2u);
  // Light, Heavy and the Medium after removal; the Medium made while switched off is not counted.
  EXPECT_EQ(haptics.ImpulseCount(), 3);

  SDL_GameControllerClose(controller);
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
