/*
 * Checks that GameObject finds components by interface, base class or own class, and returns null
 * where none fits. The one test builds four objects, with Stone as a component that has neither
 * interface, and repeats the same lookups for three rounds, so later answers must match the first.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// Interfaces that sit at an offset inside the components that implement them, as
// the game's do: a lookup must hand back the interface's own address every time,
// not only the first.
struct IHealth {
  virtual ~IHealth() = default;
  virtual int Health() const = 0;
};
struct ISpeed {
  virtual ~ISpeed() = default;
  virtual float Speed() const = 0;
};

class Walker : public Behaviour, public ISpeed {
 public:
  float Speed() const override { return speed; }
  float speed = 2.0f;
};
class Knight : public Behaviour, public IHealth, public ISpeed {
 public:
  int Health() const override { return health; }
  float Speed() const override { return 1.0f; }
  int health = 7;
};
// Adds nothing of its own, so finding it as IHealth or Knight shows that lookups follow
// inheritance and not just the exact class.
class Knight2 : public Knight {};
class Stone : public Behaviour {};

class ComponentLookupTest : public TestSupport::EngineTest {};

TEST_F(ComponentLookupTest, InterfaceLookupsAgreeWithDynamicCastOnEveryCall) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Stone>();
  auto* walker = a->AddComponent<Walker>();
  GameObject* b = GameObject::Create("B");
  b->AddComponent<Stone>();
  auto* knight = b->AddComponent<Knight>();
  GameObject* c = GameObject::Create("C");
  auto* knight2 = c->AddComponent<Knight2>();
  knight2->health = 9;
  GameObject* d = GameObject::Create("D");
  d->AddComponent<Stone>();

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The static_cast moves the pointer from the component to its ISpeed part, so the lookup must
    // make the same move; the component's bare address would not do.
    EXPECT_EQ(a->GetComponent<ISpeed>(), static_cast<ISpeed*>(walker));
    EXPECT_EQ(a->GetComponent<IHealth>(), nullptr);
    EXPECT_EQ(b->GetComponent<IHealth>(), static_cast<IHealth*>(knight));
    EXPECT_EQ(b->GetComponent<ISpeed>(), static_cast<ISpeed*>(knight));
    EXPECT_EQ(c->GetComponent<IHealth>(), static_cast<IHealth*>(knight2));
    EXPECT_EQ(c->GetComponent<IHealth>()->Health(), 9);
    EXPECT_EQ(c->GetComponent<Knight>(), knight2);
    EXPECT_EQ(d->GetComponent<ISpeed>(), nullptr);
    EXPECT_EQ(d->GetComponent<Behaviour>(), d->GetComponent<Stone>());
    std::vector<ISpeed*> speeds;
    b->GetComponents(speeds);
    ASSERT_EQ(speeds.size(), 1u);
    EXPECT_FLOAT_EQ(speeds[0]->Speed(), 1.0f);
  }
}

}  // namespace
