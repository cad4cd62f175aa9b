#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Joystick.h"
#include "engine/physics/components/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/bricks/Arena.h"
#include "game/bricks/CollectibleSpawnerBase.h"
#include "game/bricks/Placers.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/core/Actions.h"
#include "game/passables/CharacterPassableHandler.h"
#include "game/passables/Passables.h"
#include "game/passables/StageProgression.h"

namespace App {

using Engine::Vector2;
using Engine::Vector3;
using Zelvan::Core::ActionSchduler;
using Zelvan::Core::ActionType;
using Zelvan::Entity::Collectibles::CollectibleSpawnerBase;
using Zelvan::Entity::Collectibles::ICollectible;
using Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler;
using Zelvan::Entity::Collectibles::Placers::EndStairPlacer;
using Zelvan::Entity::Passables::CharacterPassableHandler;
using Zelvan::Entity::Passables::PassableBase;
using Zelvan::Entity::Passables::PassableBridge;
using Zelvan::Entity::Passables::PassableLadder;
using Zelvan::Entity::Passables::PlayerPassableHandler;

namespace {
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

AutoplayBot::AutoplayBot(float skill, uint32_t seed)
    : skill_(std::clamp(skill, 0.0f, 1.0f)), rng_(seed * 2654435761u + 1) {
  if (rng_ == 0) rng_ = 1;
}

float AutoplayBot::Roll() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

const char* AutoplayBot::GoalName(Goal g) {
  switch (g) {
    case Goal::None: return "none";
    case Goal::Collect: return "collect";
    case Goal::Approach: return "approach";
    case Goal::Cross: return "cross";
    case Goal::Finish: return "finish";
    case Goal::Unstick: return "unstick";
  }
  return "none";
}

bool AutoplayBot::FindPlayer() {
  if (!player_) {
    player_ = Engine::Runtime::FindObjectOfType<PlayerCharacterCollectibleHandler>();
    if (!player_) return false;
    stage_ = player_->GetComponent<CharacterPassableHandler>();
    actions_ = player_->GetComponent<ActionSchduler>();
    crossing_ = nullptr;
    crossingStage_ = -1;
  }
  if (!stick_) {
    pressed_ = false;
    stick_ = Engine::Runtime::FindObjectOfType<Engine::Joystick>();
  }
  return player_ && stage_ && stick_;
}

void AutoplayBot::Release() {
  if (pressed_) Engine::EventSystem::InjectPointerUp(pressAt_, kFinger);
  pressed_ = false;
}

void AutoplayBot::Steer(Vector3 worldDir) {
  Engine::Joystick* j = stick_.get();
  if (!j) return;
  auto* area = j->GetComponent<Engine::RectTransform>();
  if (!area) return;
  Engine::UiSystem::Get().UpdateLayout();
  if (!pressed_ || !j->pressed()) {
    if (pressed_) Engine::EventSystem::InjectPointerUp(pressAt_, kFinger);
    // Low in the touch area, where a thumb rests.
    Engine::Rect r = area->screenRect();
    pressAt_ = {r.center().x, r.y + r.height * 0.25f};
    Engine::EventSystem::InjectPointerDown(pressAt_, kFinger);
    pressed_ = true;
  }
  // The drag that gives this output: the background's radius in pixels.
  Vector2 radius{60, 60};
  if (Engine::RectTransform* bg = j->background.get()) radius = bg->screenRect().size() * (0.5f * j->handleRange);
  Vector2 d{worldDir.x, worldDir.z};
  if (d.magnitude() > 1) d = d.normalized();
  Engine::EventSystem::InjectPointerMove(pressAt_ + Vector2{d.x * radius.x, d.y * radius.y}, kFinger);
}

void AutoplayBot::ChooseCrossing(int stage) {
  if (crossingStage_ != stage) blocked_.clear();
  crossing_ = nullptr;
  crossingStage_ = stage;
  crossBest_ = -1e9f;
  crossStall_ = 0;
  Engine::GameObject* list = Arena::GetPassableHolderFromIndex(stage);
  if (!list) return;
  std::vector<PassableBase*> all;
  list->GetComponentsInChildren(all, false);
  std::vector<PassableBase*> options;
  for (PassableBase* p : all)
    if (!p->rejected() && p->enabled() && p->transform()->Find("AITargetPoints")) options.push_back(p);
  auto isBlocked = [&](PassableBase* p) {
    for (const auto& b : blocked_)
      if (b.get() == p) return true;
    return false;
  };
  if (std::any_of(options.begin(), options.end(), [&](PassableBase* p) { return !isBlocked(p); }))
    std::erase_if(options, isBlocked);
  else blocked_.clear();  // every crossing blocked: try them all again
  if (options.empty()) return;
  const Engine::Color mine = player_->color();
  const Vector3 at = player_->transform()->position();
  // The AI's score first; among equals the nearest, so ties do not all pile onto one.
  PassableBase* best = nullptr;
  float bestScore = -1, bestDistance = 0;
  for (PassableBase* p : options) {
    float score = p->Availability(mine);
    float distance = Flat(p->transform()->position() - at).magnitude();
    if (score > bestScore + 1e-4f || (std::fabs(score - bestScore) <= 1e-4f && distance < bestDistance)) {
      best = p;
      bestScore = score;
      bestDistance = distance;
    }
  }
  // A weaker bot takes any crossing now and then.
  if (Roll() < (1.0f - skill_) * 0.5f) best = options[static_cast<size_t>(Roll() * options.size()) % options.size()];
  crossing_ = best;
  extraBricks_ = static_cast<int>((1.0f - skill_) * 6.0f * Roll() + 0.5f);
}

int AutoplayBot::BricksNeeded() const {
  PassableBase* p = crossing_.get();
  if (!p) return 0;
  int needed = 0;
  const Engine::Color mine = player_->color();
  for (const auto& h : p->placers())
    if (auto* slot = h.get(); slot && !(slot->Color() == mine)) ++needed;
  return needed;
}

bool AutoplayBot::NearestBrick(int stage, Vector3 from, Vector3& out) {
  const Engine::Color mine = player_->color();
  float best = 1e18f;
  bool found = false;
  CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
    if (!c->OnGround() || !c->CheckAvailable(stage) || !c->CheckAvailable(mine, false)) return;
    Vector3 p = c->position();
    if (std::fabs(p.y - from.y) > 1.5f) return;  // another stage's floor
    for (int i = 0; i < skippedCount_; ++i)
      if (Flat(skipped_[i] - p).sqrMagnitude() < 0.09f) return;
    float d = Flat(p - from).sqrMagnitude();
    if (d < best) {
      best = d;
      out = p;
      found = true;
    }
  });
  return found;
}

bool AutoplayBot::NearestEndStep(Vector3 from, Vector3& out) {
  const Engine::Color mine = player_->color();
  float best = 1e18f;
  bool found = false;
  if (!endStepsFound_) {  // once a level: the staircase does not change
    endStepsFound_ = true;
    for (EndStairPlacer* s : Engine::Runtime::FindObjectsOfType<EndStairPlacer>()) endSteps_.emplace_back(s);
  }
  for (const auto& h : endSteps_) {
    EndStairPlacer* s = h.get();
    if (!s || s->Color() == mine) continue;
    Vector3 p = s->transform()->position();
    float d = (p - from).sqrMagnitude();
    if (d < best) {
      best = d;
      out = p;
      found = true;
    }
  }
  return found;
}

void AutoplayBot::Update(float dt) {
  if (!FindPlayer()) return;
  auto* current = actions_ ? actions_->CurrentAction() : nullptr;
  auto* handler = dynamic_cast<PlayerPassableHandler*>(stage_.get());
  // Carried by a path, or walking off a crossing: hands off, as a person's would be.
  const bool onPath = current && current->Type() == ActionType::PathFollowMovement;
  // A ladder is climbed by holding the stick up it, as a person does.
  if (onPath) AdoptLadderUnderfoot();
  if (!onPath) {
    ladderStuck_ = 0;
    ladderBestY_ = -1e9f;
    ladderDown_ = false;
  }
  if (onPath && dynamic_cast<PassableLadder*>(crossing_.get())) {
    Vector3 forward = Flat(crossing_->transform()->forward()).normalized();
    Vector3 side = Vector3::Cross(Vector3::up(), forward);
    float lateral = Vector3::Dot(Flat(player_->transform()->position() - crossing_->transform()->position()), side);
    // Out of bricks below the top, or no higher for a second: down again, for more.
    const float y = player_->transform()->position().y;
    if (y > ladderBestY_ + 0.05f) {
      ladderBestY_ = y;
      ladderStuck_ = 0;
    } else {
      ladderStuck_ += dt;
    }
    if ((player_->ballCount() == 0 && BricksNeeded() > 0) || ladderStuck_ > 1.0f) ladderDown_ = true;
    const bool down = ladderDown_;
    goal_ = down ? Goal::Collect : Goal::Cross;
    Steer(down ? -forward : forward - side * std::clamp(lateral * 2.0f, -0.5f, 0.5f));
    return;
  }
  if (onPath || (handler && handler->walkingOff())) {
    Steer({});
    bestDistance_ = 1e9f;
    sinceCloser_ = 0;
    return;
  }
  const Vector3 at = player_->transform()->position();
  debugClock_ += dt;
  clock_ += dt;
  // The bot's state now and then, for --log-level debug (formatted only then).
  if (debugClock_ > 5.0f && Engine::Log::GetLevel() <= Engine::LogLevel::Debug) {
    debugClock_ = 0;
    Engine::Log::Debug(Engine::Cat("Autoplay bot: ", GoalName(goal_), " at ", at.x, ",", at.y, ",", at.z, " to ",
                                   goalPoint_.x, ",", goalPoint_.y, ",", goalPoint_.z, " stage ", stage_->stageIndex,
                                   " carrying ", player_->ballCount(), " crossing ",
                                   crossing_ ? crossing_->gameObject()->name() : "-", " needs ", BricksNeeded()));
  }
  // A slower bot thinks less often and keeps its last direction meanwhile.
  sinceReplan_ += dt;
  if (sinceReplan_ < replan_) {
    if (goal_ != Goal::Cross && !holdLine_) lastDir_ = AroundHoles(at, lastDir_);
    Steer(lastDir_);
    return;
  }
  sinceReplan_ = 0;
  holdLine_ = false;
  replan_ = (1.0f - skill_) * (0.1f + 0.4f * Roll());

  if (unstickLeft_ > 0) {
    unstickLeft_ -= dt;
    goal_ = Goal::Unstick;
    lastDir_ = AroundHoles(player_->transform()->position(), unstickDir_);
    Steer(lastDir_);
    return;
  }

  const float planDt = clock_ - planClock_;
  planClock_ = clock_;
  const int stage = stage_->stageIndex;
  const int stages = static_cast<int>(Arena::_holders.size());
  Vector3 dir;
  if (stage >= stages) {
    goal_ = Goal::Finish;
    Vector3 step;
    if (NearestEndStep(at, step)) goalPoint_ = step;
    else if (crossing_) goalPoint_ = at + crossing_->transform()->forward() * 4.0f;
    else goalPoint_ = at + Vector3{0, 0, 4};
  } else {
    if (!crossing_ || crossingStage_ != stage) ChooseCrossing(stage);
    if (floorStage_ != stage) {
      MapFloor(stage, at);
      skippedCount_ = 0;
    }
    PassableBase* p = crossing_.get();
    Engine::Transform* points = p ? p->transform()->Find("AITargetPoints") : nullptr;
    Engine::Transform* approach = points ? points->Find("Point2") : nullptr;
    if (!p || !approach) {
      goal_ = Goal::None;
      Steer({});
      return;
    }
    const int needed = BricksNeeded();
    const int carried = player_->ballCount();
    Vector3 brick;
    const bool brickLeft = NearestBrick(stage, at, brick);
    const Vector3 forward = Flat(p->transform()->forward()).normalized();
    const Vector3 approachAt = approach->position();
    // Along the crossing from its approach point: how far up it the character is.
    const float along = Vector3::Dot(Flat(at - approachAt), forward);
    Engine::Transform* arrival = points->Find("Point1");
    const Vector3 arrivalAt = arrival ? arrival->position() : approachAt + forward * 10.0f;
    const float length = Vector3::Dot(Flat(arrivalAt - approachAt), forward);
    const bool onIt = along > -0.3f && along < length + 1.0f &&
                      std::fabs(Vector3::Dot(Flat(at - approachAt), Vector3::Cross(Vector3::up(), forward))) < 1.5f;
    const int want = needed + extraBricks_;
    const bool nearApproach = Flat(at - approachAt).magnitude() < 0.6f;
    if (goal_ == Goal::Cross && onIt && (carried > 0 || needed == 0)) {
      goal_ = Goal::Cross;  // keep climbing while there is something to build with
    } else if (carried < want && brickLeft) {
      goal_ = Goal::Collect;
      goalPoint_ = brick;
    } else if (carried == 0 && needed > 0) {
      // Nothing of ours left on the floor yet: wait by the crossing for the respawn.
      goal_ = Goal::Approach;
      goalPoint_ = approachAt - forward * 1.5f;
      if (!floor_.Walkable(goalPoint_)) goalPoint_ = approachAt;
    } else if (nearApproach || (goal_ == Goal::Cross && onIt)) {
      goal_ = Goal::Cross;
    } else {
      goal_ = Goal::Approach;
      goalPoint_ = approachAt;
    }
    if (onIt && along > crossBest_ + 0.3f) {
      crossBest_ = along;
      crossStall_ = 0;
    } else if (goal_ == Goal::Cross || (goal_ == Goal::Approach && carried >= needed && needed > 0)) {
      crossStall_ += planDt;
    }
    if (crossStall_ > BlockedCrossingSeconds) {
      Engine::Log::Info(Engine::Cat("Autoplay bot: ", p->gameObject()->name(), " blocked: taking another crossing"));
      blocked_.emplace_back(p);
      ChooseCrossing(stage);
      Steer({});
      return;
    }
    if (goal_ != Goal::Cross && onIt && along > 0.3f) {
      // On the crossing but not climbing it (out of bricks): straight back down its
      // centre line; its sides have no rail.
      Vector3 side = Vector3::Cross(Vector3::up(), forward);
      if (along < downBest_ - 0.3f) {
        downBest_ = along;
        downStall_ = 0;
      } else {
        downStall_ += planDt;
      }
      if (downStall_ > 2.0f) {
        // Someone stands below on it: off its side, where this stage's floor lies.
        for (float sign : {1.0f, -1.0f})
          if (floor_.Walkable(at + side * (2.2f * sign))) {
            lastDir_ = side * sign;
            holdLine_ = true;
            replan_ = 0;
            Steer(lastDir_);
            return;
          }
      }
      float lateral = Vector3::Dot(Flat(at - p->transform()->position()), side);
      lastDir_ = -forward - side * std::clamp(lateral * 2.0f, -0.5f, 0.5f);
      if (lastDir_.magnitude() > 1) lastDir_ = lastDir_.normalized();
      holdLine_ = true;
      replan_ = 0;  // looked at again next frame: the foot of the crossing may be an edge
      Steer(lastDir_);
      TrackProgress(at, dt);
      return;
    }
    downBest_ = 1e9f;
    downStall_ = 0;
    if (goal_ == Goal::Cross) {
      // Up the centre line, pulled back onto it when off to a side.
      Vector3 side = Vector3::Cross(Vector3::up(), forward);
      float lateral = Vector3::Dot(Flat(at - p->transform()->position()), side);
      dir = forward - side * std::clamp(lateral * 2.0f, -0.5f, 0.5f);
      goalPoint_ = arrivalAt;
      // Steered every frame while climbing, slow or not: the character arrives facing
      // the way it climbs, and walks off the top onto the stage, not over its side.
      replan_ = 0;
      if (dir.magnitude() > 1) dir = dir.normalized();
      lastDir_ = dir;
      Steer(dir);
      TrackProgress(at, dt);
      return;
    }
  }
  Vector3 to = Flat(goalPoint_ - at);
  float speed = 0.55f + 0.45f * skill_;
  dir = to.sqrMagnitude() > 1e-6f ? to.normalized() * speed : Vector3{};
  Vector3 waypoint;
  if (goal_ != Goal::Finish && floorStage_ == stage_->stageIndex && to.magnitude() > 1.2f &&
      floor_.NextWaypoint(at, goalPoint_, waypoint)) {
    Vector3 way = Flat(waypoint - at);
    if (way.sqrMagnitude() > 1e-6f) dir = way.normalized() * speed;
  }
  // Wanders a little off the line when weak (but not off the floor).
  if (skill_ < 1 && Roll() < (1.0f - skill_) * 0.1f)
    dir = (dir + Vector3::Cross(Vector3::up(), dir) * (Roll() - 0.5f) * 2.0f) * 0.8f;
  dir = AroundHoles(at, dir);
  lastDir_ = dir;
  Steer(dir);
  TrackProgress(at, dt);
}

void AutoplayBot::MapFloor(int stage, Vector3 at) {
  // Everything the bot may head for on this stage: its bricks and its crossings' feet.
  Vector3 lo = at, hi = at;
  auto grow = [&](Vector3 p) {
    lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
  };
  CollectibleSpawnerBase::_collectibles.ForEach([&](ICollectible* c, const auto&) {
    Vector3 p = c->position();
    if (c->CheckAvailable(stage) && std::fabs(p.y - at.y) < 1.5f) grow(p);
  });
  if (Engine::GameObject* list = Arena::GetPassableHolderFromIndex(stage)) {
    std::vector<PassableBase*> all;
    list->GetComponentsInChildren(all, false);
    for (PassableBase* p : all)
      if (Engine::Transform* points = p->transform()->Find("AITargetPoints"))
        if (Engine::Transform* approach = points->Find("Point2")) grow(approach->position());
  }
  const Vector3 margin{2.5f, 0, 2.5f};
  floor_.Build(lo - margin, hi + margin, at.y - 0.08f);
  floorStage_ = stage;
}

void AutoplayBot::AdoptLadderUnderfoot() {
  // A path may take the character on the way to another crossing (a ladder's foot
  // lies by the bricks): climb the one it is on.
  const int stage = stage_->stageIndex;
  Engine::GameObject* list = Arena::GetPassableHolderFromIndex(stage);
  if (!list ||
      (crossing_ && Flat(crossing_->transform()->position() - player_->transform()->position()).magnitude() < 1.5f))
    return;
  ladders_.clear();
  list->GetComponentsInChildren(ladders_, false);
  const Vector3 at = player_->transform()->position();
  for (PassableLadder* l : ladders_)
    if (Flat(l->transform()->position() - at).magnitude() < 1.5f) {
      crossing_ = l;
      crossingStage_ = stage;
      return;
    }
}

bool AutoplayBot::GroundAt(Vector3 at, Vector3 dir) const {
  Vector3 probe = at + Flat(dir).normalized() * 0.9f + Vector3{0, 1.0f, 0};
  Engine::PhysicsHit hit;
  if (!Engine::Physics::Raycast(probe, Vector3{0, -1, 0}, hit, 2.0f, Engine::kDefaultRaycastLayers,
                                Engine::QueryTriggerInteraction::Ignore))
    return false;
  return hit.point.y > at.y - 0.6f;
}

Vector3 AutoplayBot::AroundHoles(Vector3 at, Vector3 dir) {
  if (dir.sqrMagnitude() < 1e-6f || GroundAt(at, dir)) return dir;
  // The nearest turn that keeps ground underfoot, first to the side that worked last.
  for (float degrees : {30.0f, 60.0f, 90.0f, 120.0f, 150.0f}) {
    for (float sign : {avoidSide_, -avoidSide_}) {
      Engine::Quaternion turn = Engine::Quaternion::AngleAxis(degrees * sign, Vector3::up());
      Vector3 d = turn * dir;
      if (GroundAt(at, d)) {
        avoidSide_ = sign;
        return d;
      }
    }
  }
  return Vector3{};  // ground nowhere ahead: stand rather than fall
}

void AutoplayBot::TrackProgress(Vector3 at, float dt) {
  // Nearer the goal than ever since it was set, or the goal moved on: progress.
  if ((goalPoint_ - lastGoalPoint_).sqrMagnitude() > 0.25f) {
    lastGoalPoint_ = goalPoint_;
    bestDistance_ = 1e9f;
    unstickCount_ = 0;
  }
  float d = Flat(goalPoint_ - at).magnitude();
  if (d < bestDistance_ - 0.2f) {
    bestDistance_ = d;
    sinceCloser_ = 0;
    return;
  }
  sinceCloser_ += dt;
  if (sinceCloser_ > 1.5f && goal_ == Goal::Collect && d < 2.5f) {
    // Right by a brick that will not come (lying where no one can stand): another one.
    skipped_[skippedCount_ % kSkipped] = goalPoint_;
    skippedCount_ = std::min(skippedCount_ + 1, kSkipped);
  }
  if (sinceCloser_ > 1.5f) {
    // Blocked: a side step, alternating sides and longer each time.
    ++unstickCount_;
    Vector3 back = Flat(at - goalPoint_).normalized();
    Vector3 side = Vector3::Cross(Vector3::up(), back) * ((unstickCount_ % 2) ? 1.0f : -1.0f);
    unstickDir_ = (side + back * 0.5f).normalized();
    unstickLeft_ = 0.4f + 0.2f * std::min(unstickCount_, 5);
    sinceCloser_ = 0;
    bestDistance_ = 1e9f;
  }
}

}  // namespace App
