/*
 * Reads arena descriptions line by line into ArenaDesc and refuses any that break a rule. Parse
 * strips comments, splits each line into Tokens and acts on its first word; holes, obstacles,
 * crossings and the staircase go to the stage read last, so their order in the text matters. What
 * one statement can show is checked as it is read, while rules between stages wait for
 * CheckCrossings once all stages are known. Any broken rule throws a Failure with its line, which
 * ParseArenaDescription turns into the error text, so callers get a whole description or none.
 */
#include "tools/author/ArenaDescription.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Author {

const char* CrossingName(CrossingKind k) {
  switch (k) {
    case CrossingKind::Bridge: return "Bridge";
    case CrossingKind::Ladder: return "Ladder";
    case CrossingKind::Slide: return "Slide";
    case CrossingKind::Trampoline: return "Trampoline";
  }
  // Reached only for a value outside the enum.
  return "Crossing";
}

// Needs a target stage that exists and, unless the step is given, steps above 0. The run follows
// the slanted path, which is longer than the straight gap by 1 / cos(heading). For a gap of 10, a
// climb of 3 and 14 steps the rise is about 0.214 and the run 0.714; at heading 45 the run grows
// to about 1.01.
Vec3 BridgeStep(const ArenaDesc& a, size_t from, const Crossing& c) {
  const StageDesc& s = a.stages[from];
  const StageDesc& d = a.stages[from + static_cast<size_t>(c.to)];
  if (c.step) return *c.step;
  const double gap = d.minZ() - s.maxZ(), dy = d.at.y - s.at.y;
  return {3, dy / c.steps, gap / std::cos(c.heading / kDeg) / c.steps};
}

std::string ArenaDesc::AreaName(size_t i) const { return name + "_Stage" + std::to_string(i); }

namespace {

// Carries a broken rule from any depth of the parser up to ParseArenaDescription, which alone
// catches it.
struct Failure {
  int line;
  std::string reason;
};

// The tokens of one line, read left to right.
class Tokens {
 public:
  Tokens(std::vector<std::string> words, int line) : words_(std::move(words)), line_(line) {}
  bool done() const { return at_ >= words_.size(); }
  int line() const { return line_; }

  // Takes the next word; `what` only names the missing part in the error. The other readers get
  // their words through here, so running out of words is handled in one place.
  std::string Word(const char* what) {
    if (done()) throw Failure{line_, std::string("missing ") + what};
    return words_[at_++];
  }
  double Number(const char* what) {
    std::string w = Word(what);
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    // The whole word must be used up, so '3x' is refused, and so are 'nan', 'inf' and numbers too
    // large for a double.
    if (end == w.c_str() || *end != '\0' || !std::isfinite(v))
      throw Failure{line_, std::string(what) + " must be a number, not '" + w + "'"};
    return v;
  }
  double Positive(const char* what) {
    double v = Number(what);
    // Written as a negated comparison, so that anything not clearly above 0 fails.
    if (!(v > 0)) throw Failure{line_, std::string(what) + " must be above 0"};
    return v;
  }
  int Integer(const char* what, int min) {
    double v = Number(what);
    // The value is read as a double first, so '3.0' passes as 3 and '2.5' fails. The upper limit
    // keeps the cast to int in range.
    if (v != std::floor(v) || v < min || v > 100000)
      throw Failure{line_, std::string(what) + " must be a whole number of at least " + std::to_string(min)};
    return static_cast<int>(v);
  }
  // Whether the next word reads as a number (infinities and NaN included).
  bool NextIsNumber() const {
    // Only looks at the word and leaves it in place, so the caller can still read it as an option
    // name.
    if (done()) return false;
    const std::string& w = words_[at_];
    char* end = nullptr;
    std::strtod(w.c_str(), &end);
    return end != w.c_str() && *end == '\0';
  }
  // Does no check of its own: a word that is no number would come out as 0, so call it after
  // NextIsNumber. Infinities and NaN pass through, which lets ParsePath name the point that holds
  // them.
  double AnyNumber() {
    std::string w = Word("number");
    return std::strtod(w.c_str(), nullptr);
  }
  // Braces evaluate their parts from left to right, so the words are taken in the order width,
  // height, depth. Passing the same calls as function arguments would not fix that order.
  Vec3 Size(const char* what) { return {Positive(what), Positive(what), Positive(what)}; }
  Vec3 Point(const char* what) { return {Number(what), Number(what), Number(what)}; }
  Vec2 Pair(const char* what) { return {Number(what), Number(what)}; }
  std::string Color(const char* what) {
    std::string w = Word(what);
    bool ok = w.size() == 7 && w[0] == '#';
    // The cast keeps characters with a negative char value from being undefined input to isxdigit.
    for (size_t i = 1; ok && i < w.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(w[i])) != 0;
    if (!ok) throw Failure{line_, std::string(what) + " must be a colour #rrggbb, not '" + w + "'"};
    return w;
  }

 private:
  std::vector<std::string> words_;
  size_t at_ = 0;
  int line_;
};

[[noreturn]] void Fail(int line, std::string reason) { throw Failure{line, std::move(reason)}; }

// The name becomes part of object names and of the prefab path, so separators, dots and spaces are
// refused.
bool SafeName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Expects isFinal and, for other stages, kind to be set already, since they decide which options
// exist. Options may come in any order and a repeated one replaces the earlier value, so rules
// that combine several options are checked after the loop.
void ParseStage(Tokens& t, StageDesc& s) {
  bool haveSize = false, haveAt = false, haveCells = false, haveStep = false;
  while (!t.done()) {
    std::string key = t.Word("option");
    if (key == "size") s.size = t.Size("size"), haveSize = true;
    else if (key == "at") s.at = t.Point("at"), haveAt = true;
    else if (key == "cells" && !s.isFinal) {
      s.cellsX = t.Integer("cells", 1);
      s.cellsZ = t.Integer("cells", 1);
      haveCells = true;
    } else if (key == "step" && !s.isFinal) {
      s.step = {t.Positive("step"), t.Positive("step")};
      haveStep = true;
    } else if (key == "offset" && !s.isFinal) s.offset = t.Pair("offset");
    else if (key == "shrink" && !s.isFinal) s.shrink = t.Pair("shrink");
    else if (key == "count" && !s.isFinal) s.count = t.Integer("count", 1);
    else if (key == "groups" && !s.isFinal) s.groups = t.Integer("groups", 1);
    else Fail(t.line(), "unknown option '" + key + "' of " + (s.isFinal ? "final" : "stage"));
  }
  if (!haveSize) Fail(t.line(), "a platform needs 'size W H D'");
  if (!haveAt) Fail(t.line(), "a platform needs 'at X Y Z'");
  // The remaining rules concern spawn spots, which a final stage does not have.
  if (s.isFinal) return;
  if (s.kind == AreaKind::Grid && !haveCells) Fail(t.line(), "a grid stage needs 'cells NX NZ'");
  if (s.kind == AreaKind::Grid && haveStep) Fail(t.line(), "'step' belongs to ray stages; a grid stage uses 'cells'");
  if (s.kind == AreaKind::Ray && haveCells) Fail(t.line(), "'cells' belongs to grid stages; a ray stage uses 'step'");
  if (s.kind == AreaKind::Ray && (s.step.x <= 0.2 || s.step.y <= 0.2))
    Fail(t.line(), "a ray step of 0.2 or less gives no spots");
  // The margin is taken from both sides: a width of 16 with shrink 0.8 leaves 14.4, while shrink 8
  // leaves nothing and fails.
  if (s.shrink.x * 2 >= s.size.x || s.shrink.y * 2 >= s.size.z)
    Fail(t.line(), "the shrink margins leave no room on the platform");
  if (s.kind == AreaKind::Grid) {
    // The cells divide what the margins leave. A 14 x 16 platform with shrink 1 1 and 10 x 12
    // cells has cells of 1.2 x 1.167, so an offset of 0.7 0.65 fits.
    double cellX = (s.size.x - 2 * s.shrink.x) / s.cellsX, cellZ = (s.size.z - 2 * s.shrink.y) / s.cellsZ;
    if (!(s.offset.x > 0 && s.offset.x < cellX && s.offset.y > 0 && s.offset.y < cellZ))
      Fail(t.line(), "a grid offset must lie strictly inside one cell (" + std::to_string(cellX) + " x " +
                         std::to_string(cellZ) + ")");
  }
}

// Takes numbers until the first word that is none, so further options may follow the points on the
// same line. Finiteness is tested after grouping, when the number of the point is known.
void ParsePath(Tokens& t, Crossing& c) {
  c.pathLine = t.line();
  std::vector<double> values;
  while (t.NextIsNumber()) values.push_back(t.AnyNumber());
  if (values.size() % 3 != 0) Fail(t.line(), "a path point needs three numbers (x y z)");
  for (size_t i = 0; i + 2 < values.size(); i += 3) {
    Vec3 p{values[i], values[i + 1], values[i + 2]};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      Fail(t.line(), "path point " + std::to_string(i / 3) + " is not finite");
    c.points.push_back(p);
  }
  if (c.points.size() < 2) Fail(t.line(), "a path needs at least two control points");
}

// The kind is read first because it decides which options are accepted; a bridge option on a slide
// ends up in the unknown option error. Only rules within the line are checked here, the fit
// between the stages is left to CheckCrossings.
void ParseCrossing(Tokens& t, Crossing& c) {
  std::string kind = t.Word("crossing kind");
  if (kind == "bridge") c.kind = CrossingKind::Bridge;
  else if (kind == "ladder") c.kind = CrossingKind::Ladder;
  else if (kind == "slide") c.kind = CrossingKind::Slide;
  else if (kind == "trampoline") c.kind = CrossingKind::Trampoline;
  else Fail(t.line(), "unknown crossing '" + kind + "' (bridge, ladder, slide or trampoline)");
  const bool bridge = c.kind == CrossingKind::Bridge;
  bool haveX = false;
  while (!t.done()) {
    std::string key = t.Word("option");
    if (key == "x") c.x = t.Number("x"), haveX = true;
    else if (key == "steps") c.steps = t.Integer("steps", 1);
    else if (key == "to") c.to = t.Integer("to", 1);
    else if (key == "step" && bridge) c.step = Vec3{t.Positive("step"), t.Positive("step"), t.Positive("step")};
    else if (key == "heading" && bridge) {
      c.heading = t.Number("heading");
      // The limit also keeps the cosine in BridgeStep well away from 0, so the derived run stays
      // bounded.
      if (std::fabs(c.heading) > 45) Fail(t.line(), "a bridge heading lies within 45 degrees of straight ahead");
    } else if (key == "nogate" && bridge) c.gate = false;
    else if (key == "silent" && bridge) c.willInformPlayer = false;
    else if (key == "path" && !bridge) ParsePath(t, c);
    else if (key == "ai") {
      // A repeated 'ai' replaces the earlier points, so the list is either empty or exactly three
      // long.
      c.ai.clear();
      for (int k = 0; k < 3; ++k) c.ai.push_back(t.Point("ai"));
    } else Fail(t.line(), "unknown option '" + key + "' of " + kind);
  }
  if (!haveX) Fail(t.line(), "a crossing needs 'x X'");
  bool stepped = c.kind == CrossingKind::Bridge || c.kind == CrossingKind::Ladder;
  // Integer accepts no step count below 1, so 0 can only mean that 'steps' was not given.
  if (stepped && c.steps == 0) Fail(t.line(), std::string("a ") + kind + " needs 'steps N'");
  if (!stepped && c.steps != 0) Fail(t.line(), std::string("a ") + kind + " has no steps");
  if (stepped && c.to != 1) Fail(t.line(), std::string("a ") + kind + " leads to the next stage only");
}

// Works on a local staircase and stores it only after the checks, so a stage that has one has a
// complete one.
void ParseStaircase(Tokens& t, StageDesc& s) {
  if (!s.isFinal) Fail(t.line(), "the finish staircase belongs to the final stage");
  if (s.staircase) Fail(t.line(), "one finish staircase per arena");
  Staircase st;
  st.line = t.line();
  while (!t.done()) {
    std::string key = t.Word("option");
    if (key == "steps") st.steps = t.Integer("steps", 1);
    else if (key == "step") st.step = {t.Positive("step"), t.Positive("step"), t.Positive("step")};
    else Fail(t.line(), "unknown option '" + key + "' of staircase");
  }
  if (st.steps == 0) Fail(t.line(), "a staircase needs 'steps N'");
  if (st.step.y > kMaxRise) Fail(t.line(), "a staircase step rise above 0.3 cannot be walked up");
  // The 4 is the 2.5 in front plus the 1.5 landing. On a platform 12 deep, 20 steps of 0.4 take 8
  // and just fit; the 1e-9 keeps rounding from refusing such an exact fit.
  if (st.step.x > s.size.x - 1 || st.steps * st.step.z > s.size.z - 4 + 1e-9)
    Fail(t.line(), "the staircase must fit on the final platform, 2.5 in from its near edge, with its 1.5 landing");
  s.staircase = st;
}

// A hole touching the platform's edge is refused too. This keeps a border of ground all around, so
// the outermost cut lines in GroundTiles are the platform's own edges.
void CheckHole(const StageDesc& s, const Hole& h) {
  if (s.isFinal || s.kind != AreaKind::Ray) Fail(h.line, "holes belong to ray stages (grid spots ignore the ground)");
  if (h.x - h.w / 2 <= -s.size.x / 2 || h.x + h.w / 2 >= s.size.x / 2 || h.z - h.d / 2 <= -s.size.z / 2 ||
      h.z + h.d / 2 >= s.size.z / 2)
    Fail(h.line, "a hole must lie inside its platform, away from the edges");
}

void CheckObstacle(const StageDesc& s, const Obstacle& o) {
  // Unlike a hole, an obstacle may be flush with the edge: on a platform 16 wide, one of width 1
  // may stand at x 7.5 but no further out.
  if (std::fabs(o.x) + o.w / 2 > s.size.x / 2 || std::fabs(o.z) + o.d / 2 > s.size.z / 2)
    Fail(o.line, "an obstacle must stand on its platform");
}

// Relies on Parse having made sure that there are at least two stages and that the last is the
// final one; otherwise the subtraction below could wrap around.
void CheckCrossings(const ArenaDesc& a) {
  const size_t last = a.stages.size() - 1;
  for (size_t i = 0; i < a.stages.size(); ++i) {
    const StageDesc& s = a.stages[i];
    if (s.isFinal) {
      if (!s.crossings.empty()) Fail(s.crossings.front().line, "the final stage has no crossing");
      if (!s.staircase && a.list != "bonus") Fail(s.line, "the final stage needs its finish 'staircase steps N'");
      continue;
    }
    if (s.crossings.empty() && a.list != "bonus") Fail(s.line, "every stage needs a crossing to a later one");
    for (const Crossing& c : s.crossings) {
      size_t target = i + static_cast<size_t>(c.to);
      // Must come before the target stage is looked up, here and in BridgeStep. With the final
      // stage at index 2, 'to 2' from stage 1 would ask for stage 3.
      if (target > last)
        Fail(c.line, "the crossing leads to stage " + std::to_string(target) + ", past the final stage (" +
                         std::to_string(last) + ")");
      const StageDesc& d = a.stages[target];
      const double margin = 0.75;
      // This tests the stage being left, for all kinds alike. The side test on the stage reached
      // depends on the kind, as a bridge may turn and a path may bend.
      if (c.x < s.minX() + margin || c.x > s.maxX() - margin)
        Fail(c.line, "the crossing's x must lie on both platforms, 0.75 away from their sides");
      double gap = d.minZ() - s.maxZ();
      // Besides spacing the platforms, this keeps the gap positive for the slope division and the
      // derived bridge run.
      if (gap <= 0.5) Fail(c.line, "the next platform must start more than 0.5 beyond this one's far edge");
      const double dy = d.at.y - s.at.y;
      switch (c.kind) {
        case CrossingKind::Bridge: {
          // A turned bridge drifts sideways while crossing: over a gap of 10, heading 45 lands it
          // 10 further along x, and that end has to lie on the next platform.
          const double endX = c.x + gap * std::tan(c.heading / kDeg);
          if (endX < d.minX() + margin || endX > d.maxX() - margin)
            Fail(c.line, "the crossing's x must lie on both platforms, 0.75 away from their sides");
          if (dy < 0) Fail(c.line, "a bridge climbs; take a slide down");
          // The slope is taken over the straight gap, not along the turned bridge: a climb of 3
          // over 10 is 0.3.
          if (dy / gap > 0.8) Fail(c.line, "a bridge steeper than 0.8 cannot be climbed; make it a ladder");
          Vec3 st = BridgeStep(a, i, c);
          // Covers given and derived steps alike. The tolerance lets a derived rise of just 0.3
          // pass despite rounding.
          if (st.y > kMaxRise + 1e-9)
            Fail(c.line, "a bridge step rise of " + std::to_string(st.y) + " is above 0.3 and cannot be climbed");
          break;
        }
        case CrossingKind::Ladder:
          if (c.x < d.minX() + margin || c.x > d.maxX() - margin)
            Fail(c.line, "the crossing's x must lie on both platforms, 0.75 away from their sides");
          if (gap > 2 || dy <= 0) Fail(c.line, "a ladder climbs to a higher platform at most 2 away");
          break;
        case CrossingKind::Slide:
          // With its own control points a slide may end at another x, so only one without them has
          // to fit both platforms at c.x.
          if (c.points.empty() && (c.x < d.minX() + margin || c.x > d.maxX() - margin))
            Fail(c.line, "the crossing's x must lie on both platforms, 0.75 away from their sides");
          if (dy >= 0) Fail(c.line, "a slide leads down to a lower platform");
          break;
        case CrossingKind::Trampoline:
          // A trampoline may lead up or down, so unlike the other kinds it has no height rule.
          if (c.points.empty() && (c.x < d.minX() + margin || c.x > d.maxX() - margin))
            Fail(c.line, "the crossing's x must lie on both platforms, 0.75 away from their sides");
          break;
      }
    }
  }
}

// A comment is a word "#..." that opens the line, or a lone '#' (followed by a
// space or the end of the line) anywhere; "#rrggbb" inside a line is a colour.
void StripComment(std::string& raw) {
  size_t first = raw.find_first_not_of(" \t\r");
  if (first != std::string::npos && raw[first] == '#') {
    raw.erase(first);
    return;
  }
  for (size_t at = raw.find('#'); at != std::string::npos; at = raw.find('#', at + 1)) {
    // Reading the character before is within the string: a '#' at index 0 would have opened the
    // line and returned above.
    bool wordStart = std::isspace(static_cast<unsigned char>(raw[at - 1])) != 0;
    bool lone = at + 1 == raw.size() || std::isspace(static_cast<unsigned char>(raw[at + 1])) != 0;
    if (wordStart && lone) {
      raw.erase(at);
      return;
    }
  }
}

// Runs once over the text and then checks what only the whole description can show. The arena
// statement has to come first, and an empty a.name tells that it has not been read yet.
ArenaDesc Parse(const std::string& text, const std::string& file) {
  ArenaDesc a;
  a.file = file;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  StageDesc* current = nullptr;
  bool haveSpawn = false;
  while (std::getline(in, raw)) {
    ++line;
    StripComment(raw);
    std::istringstream words(raw);
    std::vector<std::string> list;
    for (std::string w; words >> w;) list.push_back(w);
    // Blank and comment lines still count in `line`, so errors point at the real place in the
    // file.
    if (list.empty()) continue;
    Tokens t(list, line);
    std::string key = t.Word("statement");
    if (key != "arena" && a.name.empty()) Fail(line, "the description must start with 'arena NAME LIST'");
    if (key == "arena") {
      if (!a.name.empty()) Fail(line, "one arena per file");
      a.name = t.Word("arena name");
      if (!SafeName(a.name)) Fail(line, "an arena name is 1 to 64 letters, digits or '_'");
      a.list = t.Word("arena list");
      if (a.list != "guide" && a.list != "pre" && a.list != "main" && a.list != "bonus")
        Fail(line, "the arena list is guide, pre, main or bonus, not '" + a.list + "'");
      a.line = line;
    } else if (key == "spawn") {
      a.spawn = t.Point("spawn");
      haveSpawn = true;
    } else if (key == "sides") {
      a.sides = t.Color("sides");
    } else if (key == "fallout") {
      a.fallout = t.Positive("fallout");
    } else if (key == "theme") {
      ThemeDesc th;
      th.line = line;
      while (!t.done()) {
        std::string opt = t.Word("option");
        if (opt == "ground") th.ground = t.Color("ground");
        else if (opt == "backdrop") th.backdrop = t.Color("backdrop");
        else if (opt == "water") th.water = true;
        else Fail(line, "unknown option '" + opt + "' of theme");
      }
      if (th.ground.empty() || th.backdrop.empty()) Fail(line, "a theme needs 'ground #rrggbb backdrop #rrggbb'");
      a.themes.push_back(th);
    } else if (key == "stage" || key == "final") {
      // Only further stages are refused here; obstacles and the staircase of the final stage still
      // follow it.
      if (!a.stages.empty() && a.stages.back().isFinal) Fail(line, "nothing may follow the final stage");
      StageDesc s;
      s.line = line;
      s.isFinal = key == "final";
      if (!s.isFinal) {
        std::string kind = t.Word("stage kind");
        if (kind == "grid") s.kind = AreaKind::Grid;
        else if (kind == "ray") s.kind = AreaKind::Ray;
        else Fail(line, "a stage is grid or ray, not '" + kind + "'");
      }
      ParseStage(t, s);
      a.stages.push_back(s);
      // Set anew after each push_back, because a growing vector may move its stages and leave the
      // old pointer dangling.
      current = &a.stages.back();
      continue;  // sub-statements below refer to it
    } else if (key == "hole") {
      if (!current) Fail(line, "a hole belongs to a stage: put it after one");
      // The braces read the words in the order of the struct's fields, so reordering those fields
      // would change what the numbers mean.
      Hole h{t.Number("x"), t.Number("z"), t.Positive("w"), t.Positive("d"), line};
      CheckHole(*current, h);
      current->holes.push_back(h);
    } else if (key == "obstacle") {
      if (!current) Fail(line, "an obstacle belongs to a stage: put it after one");
      Obstacle o{t.Number("x"), t.Number("z"), t.Positive("w"), t.Positive("h"), t.Positive("d"), line};
      CheckObstacle(*current, o);
      current->obstacles.push_back(o);
    } else if (key == "staircase") {
      if (!current) Fail(line, "a staircase belongs to the final stage: put it after it");
      ParseStaircase(t, *current);
    } else if (key == "crossing") {
      if (!current) Fail(line, "a crossing belongs to a stage: put it after one");
      Crossing c;
      c.line = line;
      ParseCrossing(t, c);
      current->crossings.push_back(c);
    } else {
      Fail(line, "unknown statement '" + key + "'");
    }
    // Catches extra words after statements that take a fixed number of them, such as a fourth
    // number after 'spawn'.
    if (!t.done()) Fail(line, "unexpected '" + t.Word("") + "' at the end of the line");
  }
  if (a.name.empty()) Fail(line > 0 ? line : 1, "the description is empty");
  if (!haveSpawn) Fail(a.line, "the arena needs 'spawn X Y Z'");
  if (a.themes.size() != 3) Fail(a.line, "an arena has exactly three themes, one per level scene");
  if (a.stages.empty() || !a.stages.back().isFinal) Fail(line, "the arena must end with a 'final' stage");
  if (a.stages.size() < 2) Fail(a.stages.back().line, "an arena needs at least one stage before the final one");
  // Comes last because it depends on the stage count and the final stage checked just above.
  CheckCrossings(a);
  return a;
}

}  // namespace

// Only Failure is turned into an error text; other exceptions, such as running out of memory, pass
// through. On success `error` is left as it was.
std::optional<ArenaDesc> ParseArenaDescription(const std::string& text, const std::string& file, std::string& error) {
  try {
    return Parse(text, file);
  } catch (const Failure& f) {
    error = file + ":" + std::to_string(f.line) + ": " + f.reason;
    return std::nullopt;
  }
}

std::optional<ArenaDesc> LoadArenaDescription(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ":0: cannot be read";
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  return ParseArenaDescription(s.str(), path, error);
}

std::vector<std::string> ArenaDescriptionFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code form, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".arena") files.push_back(e.path().string());
  // A directory lists its entries in no fixed order, so without the sort the generated content
  // could differ between machines.
  std::sort(files.begin(), files.end());
  return files;
}

// Stops at the first description that fails and drops those already read. A folder without
// descriptions succeeds with an empty list.
std::optional<std::vector<ArenaDesc>> LoadArenaFolder(const std::string& folder, std::string& error) {
  std::vector<ArenaDesc> arenas;
  for (const std::string& file : ArenaDescriptionFiles(folder)) {
    auto a = LoadArenaDescription(file, error);
    if (!a) return std::nullopt;
    arenas.push_back(std::move(*a));
  }
  return arenas;
}

}  // namespace Author
