// The pass and paint rules of bridges and step slots, the stage arrival counts and
// the collision helpers, on real crossing prefabs in a brick-test arena.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/components/CharacterController.h"
#include "engine/physics/components/Physics.h"
#include "engine/render/components/MeshRenderer.h"
#include "game/bricks/Placers.h"
#include "game/passables/CollisionHelpers.h"
#include "game/passables/GenericObstacle.h"
#include "game/passables/StageProgression.h"
#include "tests/game/passables/CrossingStage.h"

using namespace Engine;
using Zelvan::DataHolders::ColorHolder;
using Zelvan::Entity::Collectibles::Placers::CollectiblePlacer;
using Zelvan::Entity::Collectibles::Placers::EndStairPlacer;
using Zelvan::Entity::Passables::PassableBridge;
using Zelvan::Entity::Passables::PassableChecker;
using Zelvan::Entity::Passables::PassableColorChanger;

namespace {

// Puts one real bridge on stage 0 and keeps the player's collider beside it, since gate and step
// rules are read back as ignored collisions between pairs of colliders. Tests call the rule
// methods directly or drive the character through the triggers.
class CrossingRulesTest : public TestSupport::CrossingTest {
 protected:
  void SetUp() override {
    CrossingTest::SetUp();
    Layout l;
    l.spots = {130, 60, 60};
    Build(l);
    GameObject* go = Place("prefabs/crossings/Bridge.json", 0, {12, 0, 8});
    ASSERT_NE(go, nullptr);
    bridge = go->GetComponent<PassableBridge>();
    collider = player->GetComponent<CharacterController>();
  }
  // Index 0 is the lowest step. The cast gives null if the slot holds another kind of placer.
  CollectiblePlacer* Step(int i) const {
    return dynamic_cast<CollectiblePlacer*>(bridge->placers()[static_cast<size_t>(i)].get());
  }
  // Stands the character in front of the bridge, facing up it.
  void AtFoot(GameObject* c) {
    // The bridge runs along +z, so one unit back on z is in front of its first step and the
    // identity rotation faces up it.
    Teleport(c, bridge->transform()->position() + Vector3(0, 0, -1.0f));
    c->transform()->SetRotation(Quaternion::identity());
  }
  // Unit direction in the ground plane whose dot product with +z is the given value, which must
  // lie in -1 to 1. For 0.3 it gives x = sqrt(0.91), about 0.954, and z = 0.3.
  static Vector3 AtDot(float dot) { return {std::sqrt(1 - dot * dot), 0, dot}; }
  // An open gate is one whose collision with this collider is ignored; other characters can still
  // be held by it.
  bool GateIgnores(Collider* c) const { return Physics::GetIgnoreCollision(c, bridge->mainCollider.get()); }

  PassableBridge* bridge = nullptr;
  Collider* collider = nullptr;
};

// The result of the check and the state of the gate are kept apart because they can differ: a
// bonus crossing opens to a character facing the wrong way and still reports no pass.
struct GateCase {
  float dot;
  bool bonus;
  bool passes;
  bool opens;
};

// Runs the gate check on hand-made directions. A dot of 0.25 is refused and 0.3 is let through, so
// the limit lies between the two.
TEST_F(CrossingRulesTest, TheGateOpensOnlyToACharacterFacingThroughItExceptOnABonusCrossing) {
  int passes = 0;
  struct Listener : Behaviour {
    int* n = nullptr;
    void OnPass(Color) { ++*n; }
  };
  auto* l = player->AddComponent<Listener>();
  l->n = &passes;
  bridge->OnPass().Subscribe(l, &Listener::OnPass);
  for (GateCase c : {GateCase{0.25f, false, false, false}, GateCase{-1.0f, false, false, false},
                     GateCase{-1.0f, true, false, true}, GateCase{0.3f, false, true, true}}) {
    SCOPED_TRACE(c.dot);
    // The ignore flag belongs to the pair of colliders and outlives a case, so it is cleared here;
    // otherwise an earlier opening would show up in the next result.
    Physics::IgnoreCollision(collider, bridge->mainCollider.get(), false);
    bridge->isBonus = c.bonus;
    EXPECT_EQ(bridge->CheckCanPass(AtDot(c.dot), collider, ColorOf(player), false, 1), c.passes);
    EXPECT_EQ(GateIgnores(collider), c.opens);
  }
  // Of the four cases just the last is announced, so the bonus opening raises no event. That case
  // also leaves isBonus false, and the calls below run against an ordinary gate.
  EXPECT_EQ(passes, 1);
  // Passed before, or from a stage too far back: the gate opens but nothing counts.
  EXPECT_FALSE(bridge->CheckCanPass(AtDot(1), collider, ColorOf(player), true, 1));
  EXPECT_FALSE(bridge->CheckCanPass(AtDot(1), collider, ColorOf(player), false, 3));
  EXPECT_EQ(passes, 1);
}

// First asks the gate directly, then walks the player over the bridge, because the trigger path
// could move the stage index even where the direct call does not.
TEST_F(CrossingRulesTest, ANonInformingBridgeRepaintsButNeverCountsHoweverOftenItIsCrossed) {
  bridge->willInformPlayer = false;
  int passes = 0;
  struct Listener : Behaviour {
    int* n = nullptr;
    void OnPass(Color) { ++*n; }
  };
  auto* l = player->AddComponent<Listener>();
  l->n = &passes;
  bridge->OnPass().Subscribe(l, &Listener::OnPass);
  StartLevel();
  Color c = ColorOf(player);
  // Facing straight through and not having passed before would count on an informing bridge; here
  // the result is false although the gate opens and the decoration takes the colour.
  EXPECT_FALSE(bridge->CheckCanPass(AtDot(1), collider, c, false, 0));
  EXPECT_TRUE(GateIgnores(collider));
  EXPECT_EQ(passes, 0);
  ASSERT_FALSE(bridge->appearances.empty());
  EXPECT_EQ(bridge->appearances[0]->currColor, c);
  // Through its trigger volume in play: the stage index never moves.
  HandlerOf(player)->AddHackyCollectible(12);
  // Twelve bricks were just handed over, one for each of the bridge's twelve steps, so the walk
  // cannot stop halfway for want of one.
  rt().RunFrames(3);
  AtFoot(player);
  Stick()->SetInputForTests({0, 1});
  rt().RunFrames(240);
  // The twelve steps cover ten units, so standing more than ten past the bridge's origin means the
  // player has left the last step behind.
  EXPECT_GT(player->transform()->position().z, bridge->transform()->position().z + 10.0f) << "went through";
  EXPECT_EQ(StageOf(player)->stageIndex, 0);
  EXPECT_EQ(passes, 0);
  EXPECT_FALSE(GateIgnores(collider)) << "out of its trigger the gate holds again";
}

// Paints the rail, freezes game time, then samples the material frame by frame to find when each
// guide colour is reached.
TEST_F(CrossingRulesTest, TheDecorationFlashesAsAGuideOnRealTimeAndReturnsToItsColour) {
  PassableColorChanger* deco = bridge->appearances.at(0).get();
  Renderer* rail = deco->renderers.at(0).get();
  ASSERT_NE(rail, nullptr);
  Color painted = ColorOf(player);
  deco->ChangeColor(painted);
  // Lets the colour change finish, so the rail holds the painted colour before the guide starts
  // from it.
  rt().RunFrames(30);
  EXPECT_EQ(rail->material()->color(), painted);
  // The time scale is global, so it has to be set back to 1 at the end of the test. It stays at
  // zero through StopGuide as well, which shows that the way back also runs on real time.
  Time::SetTimeScale(0);
  deco->GuideColor();
  // Game time stands still; the flashing goes on in real time, white then green.
  int whiteAt = -1, greenAt = -1;
  // Notes the first frame on which the rail equals a guide colour exactly; -1 means not seen yet.
  // White is due near frame 30 and green near 60, so 70 frames cover both with some margin.
  for (int f = 0; f < 70; ++f) {
    rt().RunFrames(1);
    Color now = rail->material()->color();
    if (whiteAt < 0 && now == deco->guideColor0) whiteAt = f;
    if (greenAt < 0 && now == deco->guideColor1) greenAt = f;
  }
  EXPECT_NEAR(whiteAt, 30, 2);
  EXPECT_NEAR(greenAt, 60, 3);
  // Stopping has to bring back the painted colour set before the guide, not white or whichever
  // guide colour was showing.
  deco->StopGuide();
  rt().RunFrames(30);
  EXPECT_EQ(rail->material()->color(), painted);
  Time::SetTimeScale(1);
}

TEST_F(CrossingRulesTest, TheFourthArrivalOnStageOneAnnouncesItDoneAndTheFifthAgain) {
  // The areas are held through another type, so the cast to Component is needed before a sibling
  // component can be looked up.
  auto* checker = dynamic_cast<Component*>(areas[1])->GetComponent<PassableChecker>();
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->siblingIndex, 1);
  std::vector<int> done;
  struct Listener : Behaviour {
    std::vector<int>* out = nullptr;
    void Done(int i) { out->push_back(i); }
    // The event is static and outlives both this listener and the local vector it writes to, so
    // the subscription must end with the component.
    void OnDestroy() override { PassableChecker::OnStageDone.UnsubscribeAll(this); }
  };
  auto* l = player->AddComponent<Listener>();
  l->out = &done;
  PassableChecker::OnStageDone.Subscribe(l, &Listener::Done);
  // Three arrivals stay silent and the fourth reports. The fifth reports again, so a subscriber
  // must cope with hearing about the same stage more than once; the value sent is the stage index,
  // 1.
  for (int i = 0; i < 3; ++i) checker->CountArrival();
  EXPECT_TRUE(done.empty());
  checker->CountArrival();
  checker->CountArrival();
  EXPECT_EQ(done, (std::vector<int>{1, 1}));
  // The count shrinks with the stage: 6 at index 0, the four arrivals above at index 1, and 2 at
  // index 2.
  EXPECT_EQ(PassableChecker::GetMaxPlayerCountUpToSiblingIndex(0), 6);
  EXPECT_EQ(PassableChecker::GetMaxPlayerCountUpToSiblingIndex(2), 2);
}

TEST_F(CrossingRulesTest, AvailabilityScoresAColoursShareOfTheSteps) {
  // Ten steps: the prefab's twelve less the top two, before the bridge starts.
  GameObject* go = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/crossings/Bridge.json"), areas[0]->transform());
  // The steps must be gone before the first frame runs, since the bridge collects its placers when
  // it starts; removed at once, they leave ten to be found.
  Runtime::DestroyImmediate(go->transform()->Find("Step11")->gameObject());
  Runtime::DestroyImmediate(go->transform()->Find("Step10")->gameObject());
  rt().RunFrames(1);
  auto* ten = go->GetComponent<PassableBridge>();
  ASSERT_EQ(ten->placers().size(), 10u);
  // This list is static and shared with other tests, so the copy taken here is put back as the
  // last step.
  auto saved = ColorHolder::PlayerMaterials;
  ColorHolder::PlayerMaterials.resize(6);
  Color a = ColorOf(characters[0]), b = ColorOf(characters[1]);
  // A plain box stands in for a character, so steps can be painted without anyone walking and
  // without real bricks being spent.
  GameObject* probe = GameObject::Create("Probe");
  probe->transform()->SetPosition(go->transform()->position() + Vector3(0, 0, -3));
  auto* box = probe->AddComponent<BoxCollider>();
  auto paint = [&](int i, Color c) {
    ten->placers()[static_cast<size_t>(i)].get()->Activate(c, box, Vector3::forward(), 1);
  };
  EXPECT_NEAR(ten->Availability(a), 0.1f + 0.3f, 1e-5f) << "unpainted";
  // Steps 0 to 2 go to a, and 3 and 4 to b, leaving five unpainted; the score of a rises from 0.4
  // to 0.48.
  for (int i = 0; i < 3; ++i) paint(i, a);
  paint(3, b);
  paint(4, b);
  EXPECT_NEAR(ten->Availability(a), 0.48f, 1e-5f);
  // Four more steps, 5 to 8, bring a to 3 + 4 = 7 of ten. The score is then exactly 1, although b
  // still owns two steps and step 9 is unpainted.
  for (int i = 5; i < 9; ++i) paint(i, a);
  EXPECT_EQ(ten->Availability(a), 1.0f) << "seven of ten";
  auto* info = ten->PassableInformation();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetHighestColorOnPassable().first, a);
  EXPECT_EQ(info->GetHighestColorOnPassable().second, 7);
  ColorHolder::PlayerMaterials = saved;
}

TEST_F(CrossingRulesTest, CrossingsWithoutStepsScoreZeroAndAnEmptyChoiceIsNone) {
  GameObject* slide = Place("prefabs/crossings/Slide.json", 0, {-12, 0, 8});
  auto* path = slide->GetComponent<Zelvan::Entity::Passables::PassablePath>();
  EXPECT_EQ(path->Availability(ColorOf(player)), 0.0f);
  EXPECT_EQ(Zelvan::Entity::Passables::PassableBase::BestOption({}, ColorOf(player)), nullptr);
  // The bridge is listed second and still chosen, so the pick follows the score and not the order
  // of the list.
  EXPECT_EQ(Zelvan::Entity::Passables::PassableBase::BestOption({path, bridge}, ColorOf(player)), bridge);
  auto* info = bridge->PassableInformation();
  EXPECT_EQ(info->GetHighestColorOnPassable().second, 0);
  // With nothing painted the colour is all zeros, alpha included, which cannot be mistaken for the
  // opaque white of an unpainted step.
  EXPECT_EQ(info->GetHighestColorOnPassable().first, Color(0, 0, 0, 0));
}

// Follows one step through its owners. The last argument of Activate is the number of bricks in
// hand, and a true result means that a brick was laid.
TEST_F(CrossingRulesTest, AStepOfAnotherColourIsRepaintedWithABrickAndHoldsAnEmptyHandedCarrier) {
  Collider* other = characters[1]->GetComponent<CharacterController>();
  AtFoot(player);
  AtFoot(characters[1]);
  CollectiblePlacer* s = Step(0);
  Color a = ColorOf(player), b = ColorOf(characters[1]);
  ASSERT_TRUE(s->Activate(b, other, Vector3::forward(), 2));
  EXPECT_EQ(s->Color(), b);
  EXPECT_FALSE(s->Activate(a, collider, Vector3::forward(), 0)) << "no bricks";
  EXPECT_FALSE(Physics::GetIgnoreCollision(collider, s->blocker.get())) << "held";
  // One brick is enough to take over the step, and laying it also lifts the blocker that held this
  // carrier a moment ago.
  ASSERT_TRUE(s->Activate(a, collider, Vector3::forward(), 1));
  EXPECT_EQ(s->Color(), a);
  EXPECT_TRUE(Physics::GetIgnoreCollision(collider, s->blocker.get()));
  EXPECT_FALSE(s->Activate(a, collider, Vector3::forward(), 5)) << "our own step takes nothing";
  // Facing down the bridge: let through, nothing placed.
  EXPECT_FALSE(Step(1)->Activate(a, collider, Vector3::back(), 5));
  // The blocker gives way to someone walking down even though the step is unpainted, so nobody
  // gets stuck above it.
  EXPECT_TRUE(Physics::GetIgnoreCollision(collider, Step(1)->blocker.get()));
  EXPECT_EQ(Step(1)->Color(), Color::white());
}

// The helper's result says whether the state changed, not what the state is: the repeated call
// returns false while the pair stays ignored.
TEST_F(CrossingRulesTest, SettingACollisionIgnoreTwiceChangesThePhysicsStateOnce) {
  Collider* gate = bridge->mainCollider.get();
  EXPECT_TRUE(Zelvan::Utility::CollisionIgnoreSetter::SetCollisionIgnore(collider, gate, true));
  EXPECT_FALSE(Zelvan::Utility::CollisionIgnoreSetter::SetCollisionIgnore(collider, gate, true));
  EXPECT_TRUE(Physics::GetIgnoreCollision(collider, gate));
  EXPECT_TRUE(Zelvan::Utility::CollisionIgnoreSetter::SetCollisionIgnore(collider, gate, false));
  // The pair is asked in the opposite order here, as the ignore state does not depend on which
  // collider comes first.
  EXPECT_FALSE(Physics::GetIgnoreCollision(gate, collider));
}

TEST_F(CrossingRulesTest, OnAFinishStaircaseACarrierOutOfBricksDropsThroughEveryStep) {
  GameObject* stairs = GameObject::Create("Stairs");
  std::vector<EndStairPlacer*> steps;
  // Builds three steps by hand, each 0.3 higher and one unit further than the last, under one
  // parent so that they form a single staircase.
  for (int i = 0; i < 3; ++i) {
    GameObject* s = GameObject::Create("EndStep", stairs->transform());
    s->transform()->SetPosition({0, 0.3f * static_cast<float>(i), 30.0f + static_cast<float>(i)});
    auto* trigger = s->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->Rebuild();
    GameObject* blocker = GameObject::Create("Blocker", s->transform());
    auto* bc = blocker->AddComponent<BoxCollider>();
    GameObject* ground = GameObject::Create("Ground", s->transform());
    auto* gc = ground->AddComponent<BoxCollider>();
    auto* p = s->AddComponent<EndStairPlacer>();
    p->blocker = bc;
    p->ground = gc;
    steps.push_back(p);
  }
  Color a = ColorOf(player);
  EXPECT_TRUE(steps[1]->Activate(a, collider, Vector3::forward(), 3));
  EXPECT_FALSE(steps[1]->Activate(a, collider, Vector3::forward(), 3)) << "same colour: through, nothing placed";
  EXPECT_FALSE(steps[2]->Activate(a, collider, Vector3::forward(), 0));
  // Step 0 has not been activated itself, so its two ignored collisions must come from a call on
  // another step: running out on step 2 opens the blocker and the ground of the whole staircase.
  for (EndStairPlacer* s : steps) {
    EXPECT_TRUE(Physics::GetIgnoreCollision(collider, s->blocker.get()));
    EXPECT_TRUE(Physics::GetIgnoreCollision(collider, s->ground.get()));
  }
  // Turned round: the step's blocker holds again.
  EXPECT_FALSE(steps[0]->Activate(a, collider, Vector3::back(), 3));
  EXPECT_FALSE(Physics::GetIgnoreCollision(collider, steps[0]->blocker.get()));
}

TEST_F(CrossingRulesTest, AnObstacleGroupGetsInvisibleDeeperCollidersForItsBareMeshesOnly) {
  // Rock has a mesh and no collider, with a second mesh nested in it; Fence has a mesh too, but a
  // collider sits on its child. Together they cover both outcomes.
  WriteAsset("prefabs/ObstacleGroup.json", R"({"name": "Obstacles", "components": [{"type": "GenericObstacle"}],
    "children": [
      {"name": "Rock", "components": [{"type": "Render.MeshRenderer", "mesh": "box"}],
       "children": [{"name": "Moss", "components": [{"type": "Render.MeshRenderer", "mesh": "sphere"}]}]},
      {"name": "Fence", "components": [{"type": "Render.MeshRenderer", "mesh": "box"}],
       "children": [{"name": "Post", "components": [{"type": "Physics.BoxCollider"}]}]}]})");
  GameObject* go = Runtime::Instantiate(Runtime::LoadPrefab("prefabs/ObstacleGroup.json"));
  ASSERT_NE(go, nullptr);
  Transform* rock = go->transform()->Find("Rock");
  // Moss is the first child, so the added collider copy is the second, at index 1.
  ASSERT_EQ(rock->childCount(), 2);
  Transform* copy = rock->GetChild(1);
  EXPECT_EQ(copy->gameObject()->layer(), LayerMask::NameToLayer("Obstacle"));
  EXPECT_EQ(copy->localScale(), Vector3(1, 1, GenericObstacle::DepthScale));
  EXPECT_NE(copy->gameObject()->GetComponent<MeshCollider>(), nullptr);
  std::vector<Renderer*> shown;
  // The true asks for inactive children too, so a renderer that was merely hidden would still be
  // found.
  copy->gameObject()->GetComponentsInChildren(shown, true);
  EXPECT_TRUE(shown.empty()) << "nested meshes are stripped too";
  EXPECT_EQ(go->transform()->Find("Fence")->childCount(), 1) << "it has a collider already";
}

}  // namespace

namespace {

TEST_F(CrossingRulesTest, AnAILeavingABridgesTriggerIsAnnouncedAndTheGateHoldsItAgain) {
  using Zelvan::Entity::Passables::AIPassableHandler;
  using Zelvan::Entity::Passables::ICharacterPassableHandler;
  StartLevel();
  GameObject* ai = characters[1];
  Collider* aiCollider = ai->GetComponent<CharacterController>();
  std::vector<ICharacterPassableHandler*> exits;
  struct Listener : Behaviour {
    std::vector<ICharacterPassableHandler*>* out = nullptr;
    void Exit(ICharacterPassableHandler* h) { out->push_back(h); }
    // Static event again: without this it would keep calling a destroyed listener that points at a
    // local vector.
    void OnDestroy() override { AIPassableHandler::OnPassableTriggerExit.UnsubscribeAll(this); }
  };
  auto* l = ai->AddComponent<Listener>();
  l->out = &exits;
  AIPassableHandler::OnPassableTriggerExit.Subscribe(l, &Listener::Exit);
  Vector3 gate = bridge->mainCollider->transform()->position();
  Teleport(ai, gate + Vector3(0, 0, -0.4f));
  rt().RunFrames(3);
  EXPECT_TRUE(GateIgnores(aiCollider)) << "facing through the gate";
  EXPECT_EQ(StageOf(ai)->stageIndex, 1);
  // Six units past the gate is outside the trigger, and this jump is what sets off the exit.
  Teleport(ai, gate + Vector3(0, 0, 6));
  rt().RunFrames(3);
  // One crossing must give exactly one exit; the assert also guards the read of the first entry
  // below.
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], StageOf(ai));
  EXPECT_FALSE(GateIgnores(aiCollider));
}

TEST_F(CrossingRulesTest, ThePlayerDrivesEveryPathItStartsNotOnlyItsFirst) {
  auto* path = player->GetComponent<PlayerPathMovement>();
  ASSERT_NE(path, nullptr);
  // Finishing is called directly, without walking a path, to put the component in its finished
  // state; starting again must clear that state.
  path->PathFinished();
  EXPECT_FALSE(path->canUseInputs()) << "not while its finished path plays out";
  path->StartAction();
  EXPECT_TRUE(path->canUseInputs());
  path->CancelAction();
}

}  // namespace

namespace {

// The carrier turns without moving, so no new trigger entry occurs and the step has to be offered
// again while the carrier stays inside it.
TEST_F(CrossingRulesTest, ACarrierThatTurnsRoundInsideAStepItEnteredGoingDownIsOfferedItAgain) {
  StartLevel();
  HandlerOf(player)->AddHackyCollectible(3);
  rt().RunFrames(3);
  ASSERT_EQ(HandlerOf(player)->ballCount(), 3);
  // On the tread of step 1, inside the trigger of step 2 too, facing down.
  Teleport(player, bridge->transform()->TransformPoint({0, 0.3f, 1.25f}));
  // Each step is 10/12, about 0.83, deep, so step 1 runs from 0.83 to 1.67 and the local z of 1.25
  // is its middle.
  player->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  rt().RunFrames(3);
  EXPECT_EQ(Step(2)->Color(), Color::white());
  EXPECT_EQ(HandlerOf(player)->ballCount(), 3);
  player->transform()->SetRotation(Quaternion::identity());
  rt().RunFrames(3);
  EXPECT_EQ(Step(2)->Color(), ColorOf(player));
  // One brick of the three is spent, the one that paints step 2.
  EXPECT_EQ(HandlerOf(player)->ballCount(), 2);
}

}  // namespace
