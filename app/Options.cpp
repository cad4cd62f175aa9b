/*
 * Turns the command line into an Options value, or into one error sentence for the caller to
 * print. ParseOptions walks argv once from left to right: a flag sets a bool, while an option with
 * a value fetches the next argument, checks it where needed and stores it. Combinations are
 * checked after the loop, so they do not depend on the order of the arguments. On failure the
 * fields set so far keep their values, so the Options are meant for use only after a true result.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace App {
namespace {
// True only when the whole text is one number that fits T. std::from_chars skips no blanks and
// takes no plus sign, and r.ptr must reach the end: "12x" stops at the x and "1.5" read as an int
// stops at the dot, so both fail. out may already be written when the result is false.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
}  // namespace

// The defaults are spelled out by hand: a change in Options, or to the 30 screenshot frames in
// RunWindowed, must be made here too.
const char* UsageText() {
  return "Usage: zelvan [options]\n"
         "  --headless          run without a window, at a fixed 1/60 s per frame\n"
         "  --frames N          stop after N frames\n"
         "  --screenshot F      render in the window and write the last frame (of --frames,\n"
         "                      default 30) to the PNG file F, then exit\n"
         "  --seconds S         stop after S seconds of game frames (S x 60 frames)\n"
         "  --data-dir D        keep saves and analytics in D instead of $XDG_DATA_HOME/zelvan\n"
         "  --assets D          read the game's assets from D\n"
         "  --seed S            seed of the game's random numbers (default 1)\n"
         "  --log-level L       debug, info, warning, error or none (default info)\n"
         "  --start             start each level as soon as its scene is shown\n"
         "  --stick X,Y         hold the joystick at X,Y (each -1 to 1; 0,1 is straight ahead)\n"
         "                      from each level's start: a scripted run, e.g. up the first bridge\n"
         "  --rehearse-finish   with --start: set the player down before the podium and steer it there\n"
         "  --ads MODE          simulated ads: ready, notready, fail or skip\n"
         "  --channel NAME      store channel the build pretends to run in\n"
         "  --lang L            language of the texts: zh or en (default zh)\n"
         "  --debug             allow the diagnostics (three-finger panel, test tools)\n"
         "  --show S            open a screen 10 frames into each level scene: game,\n"
         "                      settings, exit, shop, shop-blocks, shop-colors, or the\n"
         "                      results of a race ended at once: won or lost\n"
         "                      (for screenshots)\n"
         "  --autoplay          a bot plays the player's character through the joystick\n"
         "                      and taps through the start and results screens\n"
         "  --autoplay-skill K  the bot's skill, 0 (slow, wasteful) to 1 (default)\n"
         "  --levels N          play N levels in a row (N >= 1), then exit\n"
         "  --report F          append one JSON line per finished level to the file F\n"
         "  --help              show this text\n"
         "  --version           show the version\n";
}

// A repeated option overwrites the earlier one, so the last wins. --help and --version only set
// their flags; a bad argument after them still fails the parse.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Moves i onto the value, so the loop does not read it again as an option. It takes the next
    // argument whatever it looks like: in "--lang --debug" the value is "--debug", which the zh/en
    // check then refuses.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") o.headless = true;
    else if (a == "--start") o.start = true;
    else if (a == "--debug") o.debug = true;
    else if (a == "--rehearse-finish") o.rehearseFinish = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--frames") {
      int n;
      if (!value(v)) return false;
      // The comma operator stores the message first and then yields false as the result. 0 passes
      // and means no frame at all.
      if (!ParseNumber(v, n) || n < 0) return error = "--frames needs a whole number >= 0", false;
      o.frames = n;
    } else if (a == "--seconds") {
      // The limit traced: 35791394 x 60 = 2147483640 still fits an int, 35791395 x 60 = 2147483700
      // does not.
      double s;
      if (!value(v)) return false;
      // Bounded so the frame count (S x 60) is an int: inf, nan and 1e308 are no durations.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s * 60.0 > std::numeric_limits<int>::max())
        return error = "--seconds needs a number >= 0 and at most 35791394", false;
      // Stays in seconds here; the run loops round to the nearest frame (0.51 gives 31) and take
      // the smaller count when --frames is given too.
      o.seconds = s;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The field is unsigned 32-bit, so a minus sign is refused, and so is 4294967296.
      if (!ParseNumber(v, o.seed)) return error = "--seed needs a whole number", false;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      // Empty would mean "not given" and quietly use the real save folder.
      if (v.empty()) return error = "--data-dir needs a folder name", false;
      o.dataDir = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--screenshot needs a file name", false;
      o.screenshot = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assetsDir = v;
    } else if (a == "--log-level") {
      if (!value(v)) return false;
      // Not checked here: Run parses the name and returns 2 when it is unknown.
      o.logLevel = v;
    } else if (a == "--ads") {
      if (!value(v)) return false;
      if (v != "ready" && v != "notready" && v != "fail" && v != "skip")
        return error = "--ads must be ready, notready, fail or skip", false;
      o.ads = v;
    } else if (a == "--lang") {
      if (!value(v)) return false;
      if (v != "zh" && v != "en") return error = "--lang must be zh or en", false;
      o.lang = v;
    } else if (a == "--show") {
      if (!value(v)) return false;
      // Keep these names in step with ShowScreen, which does nothing for a name it does not know.
      if (v != "game" && v != "settings" && v != "exit" && v != "shop" && v != "shop-blocks" && v != "shop-colors" &&
          v != "won" && v != "lost")
        return error = "--show must be game, settings, exit, shop, shop-blocks, shop-colors, won or lost", false;
      o.show = v;
    } else if (a == "--stick") {
      if (!value(v)) return false;
      // Splits at the first comma, so "0,1,2" leaves "1,2" for y and fails. The ranges are tested
      // as "not inside" because nan fails every comparison and would slip through a test for
      // "outside".
      size_t comma = v.find(',');
      float x, y;
      if (comma == std::string_view::npos || !ParseNumber(v.substr(0, comma), x) ||
          !ParseNumber(v.substr(comma + 1), y) || !(x >= -1 && x <= 1) || !(y >= -1 && y <= 1))
        return error = "--stick needs X,Y with each between -1 and 1", false;
      o.stick = {x, y};
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-skill") {
      if (!value(v)) return false;
      float k;
      // Negated for the same reason as in --stick: nan is refused.
      if (!ParseNumber(v, k) || !(k >= 0 && k <= 1))
        return error = "--autoplay-skill needs a number from 0 to 1", false;
      o.autoplaySkill = k;
    } else if (a == "--levels") {
      if (!value(v)) return false;
      int n;
      if (!ParseNumber(v, n) || n < 1) return error = "--levels needs a whole number >= 1", false;
      o.levels = n;
    } else if (a == "--report") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--report needs a file name", false;
      std::error_code ec;
      // A bare file name has an empty parent and passes. With ec, a file system error makes
      // is_directory return false instead of throwing.
      std::filesystem::path parent = std::filesystem::path(v).parent_path();
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return error = "--report: the folder " + parent.string() + " does not exist", false;
      o.reportPath = v;
    } else if (a == "--channel") {
      if (!value(v)) return false;
      // Any text is taken; Run leaves the channel's own name in place when it is empty.
      o.channel = v;
    } else {
      // Names are compared whole and there are no positional arguments, so "--frames=10" and a
      // bare word both end here.
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  // Tests whether a stick position was given, not its value: "0,0" counts as given.
  if (o.stick && !o.start) return error = "--stick needs --start", false;
  if (o.stick && o.autoplay) return error = "--stick and --autoplay both steer: give one", false;
  if (o.rehearseFinish && o.autoplay) return error = "--rehearse-finish and --autoplay both steer: give one", false;
  if (o.headless && !o.screenshot.empty()) return error = "--screenshot needs the window: drop --headless", false;
  return true;
}

}  // namespace App
