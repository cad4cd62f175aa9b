/*
 * Boots the game to a saved level, starts its race and steps it at 60 frames a second, sampling
 * the opponents between frames. RunRace works in a fixed order: level and seed, scene load, arena
 * check, race start, then the loop and a summing-up pass. The samples sit in vectors that share
 * one index per opponent, and the results gather in a RaceOutcome. The loop ends when all have
 * arrived (finish off), at the level's end (finish on), at the first stuck opponent or at the time
 * limit.
 */
#include "tests/game/ai/RaceHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/components/Collider.h"
#include "game/ai/TargetFinder.h"
#include "game/level_end/LevelEndBehaviourBase.h"
#include "game/level_end/StandingHolder.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/contracts/ICollectiblePlacer.h"
#include "game/core/GameManager.h"
#include "game/core/SaveSystem.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"

namespace TestSupport {

using Engine::Vector3;
using Zelvan::Utility::TargetFinder;

// Built on the first call and kept for the whole run, so the reference stays valid. RunRace saves
// the level number and then looks for the arena by name, so a pair that disagrees comes back with
// started false.
const std::vector<RaceCase>& ShippedArenas() {
  static const std::vector<RaceCase> all = {{"Guide0", 0}, {"Guide1", 1}, {"Guide2", 2}, {"Pre0", 3},
                                            {"Pre1", 6},   {"Main0", 9},  {"Main1", 12}, {"Main2", 15},
                                            {"Main3", 18}, {"Main4", 21}, {"Main5", 24}};
  return all;
}

// std::all_of is true for an empty list, so the opponents > 0 test keeps a race without opponents
// from counting as finished. An arrival at time 0 counts, because only negative times mean "not
// yet".
bool RaceOutcome::AllArrived() const {
  return opponents > 0 && std::all_of(arrivals.begin(), arrivals.end(), [](float t) { return t >= 0; });
}

namespace {
constexpr float kStillRadius = 1.5f;

// Three significant digits, not three decimals: 12.345 prints as 12.3 and 0.12345 as 0.123.
std::string At(Vector3 p) {
  std::ostringstream o;
  o.precision(3);
  o << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return o.str();
}

// Counts by the colour a step has at the time of the call, so a step painted over by somebody else
// counts for the later painter only. Empty placer slots are skipped.
int PaintedBy(Engine::Color c) {
  int n = 0;
  for (auto* b : Engine::Runtime::FindObjectsOfType<Zelvan::Entity::Passables::PassableBridge>())
    for (const auto& step : b->placers())
      if (auto* p = step.get(); p && p->Color() == c) ++n;
  return n;
}
}  // namespace

RaceOutcome RunRace(const RaceCase& c, unsigned seed, float maxSeconds, float stuckSeconds, Finish finish) {
  RaceOutcome out;
  Engine::Runtime& rt = Engine::Runtime::Get();
  Zelvan::Save::SaveSystem::Level(c.level);
  Engine::Random::InitState(seed);
  Engine::SceneManager::LoadScene(0);
  rt.RunUntil(
      [] {
        auto* s = Engine::SceneManager::GetActiveScene();
        return s && s->buildIndex() > 0;
      },
      60);
  rt.RunFrames(3);
  if (!Engine::Runtime::Find(c.arena)) return out;
  // Seeded a second time so that the race starts from the same random state however many numbers
  // the boot drew.
  Engine::Random::InitState(seed);
  Zelvan::Core::GameManager::StartGame();
  // Every opponent is to reach the final stage, so the race goes on past the first
  // arrival: the podium's finish would end it there.
  if (finish == Finish::Off)
    for (auto* podium : Engine::Runtime::FindObjectsOfType<Zelvan::Entity::Environment::LevelEnd::StandingHolder>())
      if (auto* box = podium->GetComponent<Engine::BoxCollider>()) box->SetEnabled(false);
  // The index into this list is also the index into arrivals, lastStage, still and stillFor. With
  // no opponents found, only the time limit or the finish ends the loop.
  std::vector<TargetFinder*> finders = Engine::Runtime::FindObjectsOfType<TargetFinder>();
  out.started = true;
  out.opponents = static_cast<int>(finders.size());
  out.finalStage = ::Arena::FinalStageIndex();
  out.arrivals.assign(finders.size(), -1.0f);
  std::vector<int> lastStage(finders.size(), 0);
  std::vector<Vector3> still(finders.size());
  std::vector<float> stillFor(finders.size(), 0);
  for (size_t i = 0; i < finders.size(); ++i) still[i] = finders[i]->transform()->position();

  const float dt = 1.0f / 60;
  float t = 0;
  // t goes up after the body, so what happens in the first frame is stamped 0 and in the 61st
  // about 1. With the finish on, arrivals do not end the loop.
  for (; t < maxSeconds && (finish == Finish::On || !out.AllArrived()); t += dt) {
    rt.Frame(dt);
    if (finish == Finish::On && Zelvan::Entity::Environment::LevelEnd::LevelEndBehaviourBase::_levelEnded) {
      out.ended = t;
      break;
    }
    for (size_t i = 0; i < finders.size(); ++i) {
      TargetFinder* f = finders[i];
      auto* stage = f->GetComponent<Zelvan::Entity::Passables::CharacterPassableHandler>();
      const int s = stage ? stage->StageIndex() : 0;
      // The difference is signed: going from stage 0 to 2 adds 2, and dropping back from 2 to 1
      // takes 1 off again.
      if (s != lastStage[i]) {
        // A trampoline may carry it over a stage: every stage gained counts.
        out.crossings += s - lastStage[i];
        lastStage[i] = s;
      }
      // Only the first time is kept. From then on the opponent skips the stuck watch below, so it
      // may stand still on the final stage.
      if (s >= out.finalStage && out.arrivals[i] < 0) out.arrivals[i] = t;
      if (out.arrivals[i] >= 0) continue;
      const Vector3 p = f->transform()->position();
      // A fall-out zone takes it out of the race: it stands where it was switched off.
      if (!f->gameObject()->activeInHierarchy()) {
        if (out.stuck.empty())
          out.stuck = "'" + f->gameObject()->name() + "' fell out of the race at " + At(p) + " at " +
                      std::to_string(t) + " s: " + f->Describe();
        continue;
      }
      Vector3 d = p - still[i];
      // Height is left out, so bouncing or falling on the spot is not taken for moving on.
      d.y = 0;
      // Held against a wall, a character slides to and fro on the spot: only getting
      // well away from where it stood counts as moving on.
      if (d.magnitude() > kStillRadius) {
        // The anchor moves only once the opponent is more than 1.5 m from it. At 1 m/s that
        // restarts the timer every 1.5 s or so; with stuckSeconds at 10, a straight walk slower
        // than 0.15 m/s trips the watch.
        still[i] = p;
        stillFor[i] = 0;
      } else if ((stillFor[i] += dt) > stuckSeconds && out.stuck.empty()) {
        // What it could have taken: its colour's lying bricks, and those of its stage.
        int own = 0, lying = 0;
        Zelvan::Entity::Collectibles::CollectibleSpawnerBase::_collectibles.ForEach(
            [&](Zelvan::Entity::Collectibles::ICollectible* b, const auto&) {
              if (b->CheckAvailable(f->color(), false)) {
                ++own;
                if (b->CheckAvailable(stage ? stage->StageIndex() : 0)) ++lying;
              }
            });
        out.stuck = "[own bricks " + std::to_string(own) + ", on its stage " + std::to_string(lying) + "] '" +
                    f->gameObject()->name() + "' stood still (within " + std::to_string(kStillRadius) + " m) for " +
                    std::to_string(stuckSeconds) + " s at " + At(p) + " at " + std::to_string(t) +
                    " s: " + f->Describe();
      }
    }
    // ZELVAN_RACE_TRACE=<name or *> (and ZELVAN_RACE_TRACE_SEED) prints what the
    // opponents do twice a second.
    static const char* trace = std::getenv("ZELVAN_RACE_TRACE");
    static const char* traceSeed = std::getenv("ZELVAN_RACE_TRACE_SEED");
    // t * 60 is about the frame number, so t = 1.5 gives 90, a multiple of 30, and prints. A seed
    // that is not a number reads as 0.
    if (trace && (!traceSeed || static_cast<unsigned>(std::atoi(traceSeed)) == seed) &&
        static_cast<int>(t * 60) % 30 == 0)
      for (TargetFinder* f : finders)
        if (f->gameObject()->name() == trace || *trace == '*')
          std::printf("[trace] %.2f '%s' %s %s\n", t, f->gameObject()->name().c_str(),
                      At(f->transform()->position()).c_str(), f->Describe().c_str());
    // Tested after the loop over the opponents, so the trace still prints the frame in which the
    // watch fired.
    if (!out.stuck.empty()) break;
  }
  for (size_t i = 0; i < finders.size(); ++i)
    if (out.arrivals[i] < 0)
      out.late += "\n  '" + finders[i]->gameObject()->name() + "' at " + At(finders[i]->transform()->position()) + ": " +
                  finders[i]->Describe();
  // Adds up one count per opponent colour, which counts each step once as long as no two opponents
  // share a colour.
  for (TargetFinder* f : finders)
    if (auto* stage = f->GetComponent<Zelvan::Entity::Passables::CharacterPassableHandler>())
      out.built += PaintedBy(stage->color());
  for (float a : out.arrivals)
    if (a >= 0 && (out.firstArrival < 0 || a < out.firstArrival)) out.firstArrival = a;
  return out;
}

}  // namespace TestSupport
