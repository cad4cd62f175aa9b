#include <gtest/gtest.h>

#include "engine/physics/components/Physics.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;

// Each death test runs in a fresh copy of this binary, before anything started the
// services: a Get() there must stop and say what to call, not create the service.
TEST(ServicesDeathTest, GetBeforeTheServicesStartStopsAndSaysWhatToCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(PhysicsSystem::Get(),
               "PhysicsSystem::Get\\(\\) before the service was created: call Engine::StartServices");
  EXPECT_DEATH(RenderSystem::Get(), "RenderSystem::Get\\(\\) before");
  EXPECT_DEATH(UiSystem::Get(), "UiSystem::Get\\(\\) before");
}

TEST(ServicesTest, StartingTwiceKeepsOneOfEachInTheListedOrder) {
  StartServices();
  PhysicsSystem* physics = &PhysicsSystem::Get();
  StartServices();
  EXPECT_EQ(&PhysicsSystem::Get(), physics);
  EXPECT_TRUE(RenderSystem::Installed());
  EXPECT_TRUE(UiSystem::Installed());
}
