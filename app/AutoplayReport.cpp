/*
 * Follows each character through one level and condenses the outcome into a single JSON line.
 * Begin takes the snapshot of characters that the other methods work on. Update compares the live
 * components with the values stored there to count falls, knock-downs and stuck stretches, then
 * stores the new ones. Rank and Line read the stored stages, so Refresh has to come before them to
 * pick up a stage gained since the last Update. Line does not call Rank: place and winner reach it
 * through LevelFacts.
 */
#include "app/AutoplayReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/ai/AIMovement.h"
#include "game/bricks/CharacterCollectibleHandler.h"
#include "game/bricks/Placers.h"
#include "game/bricks/PlayerCharacterCollectibleHandler.h"
#include "game/core/Actions.h"
#include "game/level_end/WinLoseController.h"
#include "game/passables/CharacterPassableHandler.h"

namespace App {

using Engine::Vector3;
using Zelvan::Actions::Movement::AIMovement;
using Zelvan::Controllers::Playables::ActionController;
using Zelvan::Core::ActionType;
using Zelvan::Entity::Collectibles::Collectors::CharacterCollectibleHandler;
using Zelvan::Entity::Collectibles::Collectors::PlayerCharacterCollectibleHandler;
using Zelvan::Entity::Collectibles::Placers::CollectiblePlacer;
using Zelvan::Entity::Passables::CharacterPassableHandler;

namespace {
// Height is left out of the distance to a goal, so rising or dropping on the spot does not count
// as coming nearer.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

std::string AutoplayReport::ColorName(Engine::Color c) {
  // Clamping keeps each channel to two hex digits, so the text fills the 8 bytes exactly: the hash
  // sign, six digits and the terminator. A channel of 0.5 becomes 127.5, rounds to 128 and prints
  // as 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

void AutoplayReport::Begin(const AutoplayBot* bot) {
  bot_ = bot;
  characters_.clear();
  stuck_.clear();
  for (ActionController* a : Engine::Runtime::FindObjectsOfType<ActionController>()) {
    Character c;
    c.controller = a;
    c.player = a->GetComponent<PlayerCharacterCollectibleHandler>() != nullptr;
    if (auto* s = a->GetComponent<CharacterPassableHandler>()) {
      c.color = s->color();
      c.stage = s->stageIndex;
    }
    // The starting stage and load are stored so that the first Update does not take them for
    // changes.
    if (auto* h = a->GetComponent<CharacterCollectibleHandler>()) c.carried = h->ballCount();
    characters_.push_back(c);
  }
  // The player first, then by colour, so lines compare between runs.
  std::stable_sort(characters_.begin(), characters_.end(), [](const Character& a, const Character& b) {
    if (a.player != b.player) return a.player;
    return ColorName(a.color) < ColorName(b.color);
  });
}

std::string AutoplayReport::ActionOf(const Character& c) const {
  if (c.player && bot_) return AutoplayBot::GoalName(bot_->goal());
  ActionController* a = c.controller.get();
  auto* sched = a ? a->actionSchduler() : nullptr;
  auto* current = sched ? sched->CurrentAction() : nullptr;
  if (!current) return "none";
  return current->Type() == ActionType::PathFollowMovement ? "path" : "free";
}

void AutoplayReport::Update(float dt, float gameTime) {
  for (Character& c : characters_) {
    ActionController* a = c.controller.get();
    // An inactive character is passed over whole, so its stuck time neither grows nor resets.
    if (!a || !a->gameObject()->activeInHierarchy()) continue;
    const Vector3 at = a->transform()->position();
    bool progress = false;
    if (auto* s = a->GetComponent<CharacterPassableHandler>(); s && s->stageIndex != c.stage) {
      // Only a higher stage is progress, but a change either way forgets the ground height,
      // because a fall is judged against the ground of the current stage.
      progress = s->stageIndex > c.stage;
      c.stage = s->stageIndex;
      c.floorY = -1e9f;
      c.falling = false;
    }
    if (auto* h = a->GetComponent<CharacterCollectibleHandler>()) {
      // Going from 5 bricks to 0 between two updates is a knock-down; going from 1 to 0 is not, as
      // 0 + 1 < 1 is false.
      const int n = h->ballCount();
      // Steps take one brick at a time; a stack gone at once was knocked off.
      if (n + 1 < c.carried && n == 0) ++c.knockDowns;
      // A change in either direction counts, so losing the stack restarts the stuck clock as well.
      if (n != c.carried) progress = true;  // collected, or built with
      c.carried = n;
    }
    auto* sched = a->actionSchduler();
    auto* current = sched ? sched->CurrentAction() : nullptr;
    // Ground height is learned only in free movement, so heights passed while a path carries the
    // character do not raise it.
    const bool onFoot = current && current->Type() == ActionType::FreeMovement;
    // A drop well below the ground it walked on its stage is a fall.
    if (onFoot && !c.falling) c.floorY = std::max(c.floorY, at.y);
    // With ground at 2.0, a fall starts below 0.5 and ends above 1.7. The gap between the two
    // limits keeps a character hovering near one of them from being counted again and again. Until
    // it has been on foot on this stage, floorY is -1e9 and nothing counts as a fall.
    if (!c.falling && at.y < c.floorY - 1.5f) {
      c.falling = true;
      ++c.falls;
    } else if (c.falling && at.y > c.floorY - 0.3f) {
      c.falling = false;
    }
    // The goal it heads for: the bot's for the player, the AI's target for the others.
    bool hasGoal = false;
    Vector3 goal;
    if (c.player && bot_) {
      hasGoal = bot_->goal() != AutoplayBot::Goal::None;
      goal = bot_->goalPoint();
    } else if (auto* m = a->GetComponent<AIMovement>(); m && m->HasTarget()) {
      hasGoal = true;
      goal = m->Target();
    }
    // Carried by a path (or between actions): progress while it moves on.
    if (!current || current->Type() == ActionType::PathFollowMovement) {
      // The length is squared, so 0.25 means half a unit away from where it last made progress.
      if ((at - c.anchor).sqrMagnitude() > 0.25f) progress = true;
    }
    // The goal is compared with the one stored at the last reset, not with last frame's, so a slow
    // drift adds up until it passes half a unit. The reset to 1e9 makes the distance test below
    // succeed at once, so a new goal counts as progress.
    if (hasGoal && (!c.hasGoal || (goal - c.goal).sqrMagnitude() > 0.25f)) {
      c.goal = goal;
      c.bestDistance = 1e9f;
    }
    c.hasGoal = hasGoal;
    if (hasGoal) {
      float d = Flat(goal - at).magnitude();
      // Measured against the best distance so far, so pacing to and fro earns nothing. With a best
      // of 10, reaching 9.6 changes nothing, while 9.4 becomes the new best and counts as
      // progress.
      if (d < c.bestDistance - 0.5f) {
        c.bestDistance = d;
        progress = true;
      }
    }
    // Having no goal restarts the clock too: a character with nowhere to go is not stuck.
    if (progress || !hasGoal) {
      c.anchor = at;
      c.sinceProgress = 0;
      c.reported = false;
      continue;
    }
    c.sinceProgress += dt;
    // The reported flag gives one entry per stretch however long it lasts; the next progress
    // clears it.
    if (c.sinceProgress > StuckSeconds && !c.reported) {
      c.reported = true;
      stuck_.push_back({ColorName(c.color), c.player, at, ActionOf(c), c.stage, gameTime});
    }
  }
}

std::string AutoplayReport::Whereabouts() const {
  std::string out;
  for (const Character& c : characters_) {
    ActionController* a = c.controller.get();
    if (!a) continue;
    const Vector3 at = a->transform()->position();
    char line[160];
    std::snprintf(line, sizeof line, "%s%s stage %d at (%.2f, %.2f, %.2f) %s carrying %d; ", ColorName(c.color).c_str(),
                  c.player ? " (player)" : "", c.stage, at.x, at.y, at.z, ActionOf(c).c_str(), c.carried);
    out += line;
  }
  return out;
}

void AutoplayReport::Refresh() {
  for (Character& c : characters_)
    if (ActionController* a = c.controller.get())
      if (auto* s = a->GetComponent<CharacterPassableHandler>()) c.stage = std::max(c.stage, s->stageIndex);
}

void AutoplayReport::Rank(int& playerPlace, std::string& winner, bool raceEnded) const {
  // Two characters on the final stage: the one that crossed the finish first won,
  // wherever the other stands, so the race end's order is the result.
  if (raceEnded) {
    const auto& ranked = Zelvan::Controllers::UI::WinLoseController::characters;
    const Character* player = nullptr;
    for (const Character& c : characters_)
      if (c.player) player = &c;
    // If the player is not in the race end's order, the loop finds nothing and the ranking by
    // stage below decides.
    for (size_t i = 0; player && i < ranked.size(); ++i)
      if (ranked[i].get() == player->controller.get()) {
        playerPlace = static_cast<int>(i) + 1;
        winner.clear();
        if (ActionController* first = ranked.front().get())
          for (const Character& c : characters_)
            if (c.controller.get() == first) winner = ColorName(c.color);
        // Returns only if the first in the order is a character known here. Otherwise both results
        // are worked out anew below.
        if (!winner.empty()) return;
      }
  }
  // Further stage first, then further along the arena (its stages run toward +z).
  std::vector<const Character*> order;
  for (const Character& c : characters_) order.push_back(&c);
  auto z = [](const Character* c) {
    ActionController* a = c->controller.get();
    // A character whose controller is gone sorts last within its stage.
    return a ? a->transform()->position().z : -1e9f;
  };
  std::stable_sort(order.begin(), order.end(), [&](const Character* a, const Character* b) {
    // Stage outweighs position: stage 2 at z 10 ranks ahead of stage 1 at z 50.
    if (a->stage != b->stage) return a->stage > b->stage;
    return z(a) > z(b);
  });
  // Place stays 0 when no character is the player.
  playerPlace = 0;
  winner.clear();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i]->player) playerPlace = static_cast<int>(i) + 1;
  if (!order.empty()) winner = ColorName(order.front()->color);
}

std::string AutoplayReport::Line(const LevelFacts& f) const {
  // The ordered variant writes keys in the order they are added, so lines from different runs line
  // up.
  nlohmann::ordered_json j;
  j["run"] = f.runIndex;
  j["level"] = f.levelNumber;
  j["arena"] = f.arena;
  j["seed"] = f.seed;
  j["result"] = f.result;
  j["place"] = f.place;
  j["winner"] = f.winner;
  j["gameSeconds"] = std::round(f.gameSeconds * 1000.0) / 1000.0;
  j["frames"] = f.frames;
  j["wallSeconds"] = std::round(f.wallSeconds * 1000.0) / 1000.0;
  // Bricks spent: the steps that show the character's colour at the end.
  const std::vector<CollectiblePlacer*> steps = Engine::Runtime::FindObjectsOfType<CollectiblePlacer>();
  nlohmann::ordered_json chars = nlohmann::ordered_json::array();
  for (const Character& c : characters_) {
    int spent = 0;
    for (CollectiblePlacer* s : steps) spent += s->Color() == c.color ? 1 : 0;
    chars.push_back({{"color", ColorName(c.color)},
                     {"player", c.player},
                     {"stage", c.stage},
                     {"bricksSpent", spent},
                     {"falls", c.falls},
                     {"knockDowns", c.knockDowns}});
  }
  j["characters"] = chars;
  nlohmann::ordered_json stuck = nlohmann::ordered_json::array();
  // Multiplying by 100.0 moves the value to double before rounding, so 1.23 prints as 1.23 and not
  // with the long tail of a widened float.
  auto r2 = [](float v) { return std::round(v * 100.0) / 100.0; };
  for (const Stuck& s : stuck_)
    stuck.push_back({{"color", s.color},
                     {"player", s.player},
                     {"position", {r2(s.at.x), r2(s.at.y), r2(s.at.z)}},
                     {"action", s.action},
                     {"stage", s.stage},
                     {"gameSeconds", r2(s.time)}});
  j["stuck"] = stuck;
  nlohmann::ordered_json bought = nlohmann::ordered_json::array();
  for (const Purchase& p : f.bought) bought.push_back({{"list", p.list}, {"item", p.item}, {"price", p.price}});
  j["bought"] = bought;
  return j.dump();
}

}  // namespace App
