/*
 * Turns command-line arguments and the parameters of a page's address into AppOptions, and holds
 * the help text. ParseOptions goes through the arguments from left to right: the flags are handled
 * in its loop, options with a value through a table of setters that ValuedOptions binds to one
 * AppOptions. Page parameters run through the same setters, but on a copy and after a list of
 * refused names, so a bad one leaves a notice where a bad argument ends the parse. Setters write
 * straight into their target, so after a failed ParseOptions the output still holds what the
 * earlier arguments set.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "platform/core/CharConv.h"
#include "platform/gfx/Screen.h"

namespace snapfit {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = FromChars(text.data(), end, out);
  // Both tests are needed: "12x" converts to 12 without an error, but stops at the x, short of the
  // end.
  return ec == std::errc() && ptr == end;
}

bool EndsWithPng(const std::string& path) {
  // Five characters at least, so that something stands before the extension: ".png" alone is
  // refused.
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 4);
  // The cast matters for bytes above 127: std::tolower is undefined for negative values, which a
  // signed char would give.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// Applies to each side by itself. Two sides at the limit make 268435456 pixels, a count that still
// fits a 32-bit int.
constexpr int kMaxWindowSide = 16384;
// The range every backend keeps a measured frame time in.
constexpr double kMinFrameTime = 1e-4;
constexpr double kMaxFrameTime = 0.1;

}  // namespace

namespace {

// Each option taking a value checks and stores it in `out`; returns what is
// wrong, or nothing.
using Setter = std::function<std::string(const std::string& value)>;
// The setters hold `out` by reference, so the map must not outlive it. Each one checks before it
// stores, so a refused value leaves the field as it was. The returned text is the tail of a
// sentence: it follows the option's name in ParseOptions and "ignored:" in a page notice, and has
// to read well after both.
std::map<std::string, Setter> ValuedOptions(AppOptions& out) {
  return {
      {"--data-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "needs a folder";
         out.dataDir = v;
         return {};
       }},
      {"--seed",
       [&](const std::string& v) -> std::string {
         uint64_t seed = 0;
         if (!ParseNumber(v, seed)) return "needs a whole number from 0";
         out.seed = seed;
         return {};
       }},
      {"--window",
       [&](const std::string& v) -> std::string {
         const size_t x = v.find('x');
         int w = 0, h = 0;
         // The test for a missing x has to come first: with npos, x + 1 wraps to 0 and both substr
         // calls give the whole text, so "540" would pass as 540x540. "540x960x2" fails because
         // "960x2" is not a number to its end.
         if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
             !ParseNumber(v.substr(x + 1), h) || w <= 0 || h <= 0 || w > kMaxWindowSide ||
             h > kMaxWindowSide) {
           return "needs WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxWindowSide) +
                  ", e.g. 540x960";
         }
         out.width = w;
         out.height = h;
         return {};
       }},
      {"--dpi",
       [&](const std::string& v) -> std::string {
         double d = 0;
         // Written as "not inside the range" so that a NaN, for which both comparisons are false,
         // is refused as well.
         if (!ParseNumber(v, d) || !(d >= Screen::kMinDpi && d <= Screen::kMaxDpi))
           return "needs pixels per inch from " + std::to_string(int(Screen::kMinDpi)) + " to " +
                  std::to_string(int(Screen::kMaxDpi));
         out.dpi = float(d);
         return {};
       }},
      {"--frames",
       [&](const std::string& v) -> std::string {
         long n = 0;
         if (!ParseNumber(v, n) || n < 1) return "needs a whole number of frames from 1";
         out.frames = n;
         return {};
       }},
      {"--seconds",
       [&](const std::string& v) -> std::string {
         double s = 0;
         // isfinite is what stops "inf", which is above 0, and "nan", for which s <= 0 is false.
         if (!ParseNumber(v, s) || !std::isfinite(s) || s <= 0)
           return "needs a number of seconds above 0";
         out.seconds = s;
         return {};
       }},
      {"--frame-time",
       [&](const std::string& v) -> std::string {
         double s = 0;
         // Negated for NaN, as with --dpi. The message and the usage text spell the two limits
         // out, so a change of the constants has to be repeated there.
         if (!ParseNumber(v, s) || !(s >= kMinFrameTime && s <= kMaxFrameTime))
           return "needs seconds from 0.0001 to 0.1";
         out.frameTime = s;
         return {};
       }},
      {"--scene",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "needs a scene name";
         out.scene = v;
         return {};
       }},
      {"--tick-order",
       [&](const std::string& v) -> std::string {
         if (v == "forward") {
           out.tickOrder = TickOrder::Forward;
         } else if (v == "reverse") {
           out.tickOrder = TickOrder::Reverse;
         } else if (v == "shuffle") {
           out.tickOrder = TickOrder::Shuffle;
         } else {
           return "needs forward, reverse or shuffle";
         }
         return {};
       }},
      {"--script",
       [&](const std::string& v) -> std::string {
         // Whether the file exists is not checked here, and "-" passes as a name like any other.
         if (v.empty()) return "needs a file";
         out.scriptFile = v;
         return {};
       }},
      {"--dump",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         out.dumpFile = v;
         return {};
       }},
      {"--screenshot",
       [&](const std::string& v) -> std::string {
         if (!EndsWithPng(v)) return "needs a file name ending in .png";
         out.screenshotFile = v;
         return {};
       }},
      {"--stats",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         out.statsFile = v;
         return {};
       }},
      {"--level",
       [&](const std::string& v) -> std::string {
         int level = 0;
         // -1 is stored like a level, which keeps "none" apart from an option that was not given.
         // There is no upper bound at this point.
         if (!ParseNumber(v, level) || level < -1)
           return "needs a level number from 0 (or -1 for none)";
         out.level = level;
         return {};
       }},
      {"--difficulty",
       [&](const std::string& v) -> std::string {
         // A word and its digit store the same number, so "heavy" and "2" both give 2.
         if (v == "easy" || v == "0") {
           out.difficulty = 0;
         } else if (v == "normal" || v == "1") {
           out.difficulty = 1;
         } else if (v == "heavy" || v == "2") {
           out.difficulty = 2;
         } else {
           return "needs easy, normal or heavy (or 0, 1, 2)";
         }
         return {};
       }},
      {"--pieces",
       [&](const std::string& v) -> std::string {
         // Does not clear a difficulty given as well, nor does --difficulty clear this: with both
         // options both fields are set, and whoever reads them decides.
         int pieces = 0;
         if (!ParseNumber(v, pieces) || pieces < 1) return "needs a count of pieces from 1";
         out.pieces = pieces;
         return {};
       }},
      {"--puzzle",
       [&](const std::string& v) -> std::string {
         // Read once the game runs, where a bad code is shown with its reason.
         if (v.empty()) return "needs a puzzle code";
         out.puzzle = v;
         return {};
       }},
      {"--pictures-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "needs a folder";
         out.picturesDir = v;
         return {};
       }},
  };
}

// The options a page's address may not set, with the reason: those that end
// the program, write files only at its end, or take the game out of the page.
const std::map<std::string, std::string>& PageRefused() {
  // The keys carry the dashes, as TakePageParameter adds them before looking. A page may set
  // whatever ValuedOptions knows and this list leaves out, so a new option that ends the game or
  // writes files needs an entry here. --help and --headless are not in that table; their entries
  // give a better reason than "no such option".
  static const std::map<std::string, std::string> refused = {
      {"--frames", "it would end the game"},
      {"--seconds", "it would end the game"},
      {"--script", "it would end the game"},
      {"--help", "it would end the game"},
      {"--headless", "the page always shows the game"},
      {"--data-dir", "the page keeps its games in the browser's storage"},
      {"--dump", "the page has no files to write"},
      {"--screenshot", "the page has no files to write"},
      {"--stats", "the page has no files to write"},
  };
  return refused;
}

// Takes one "NAME=VALUE" of a page's address as option --NAME would be
// taken, or adds a notice to out.notices saying why it is ignored.
void TakePageParameter(const std::string& parameter, AppOptions& out) {
  // Splits at the first "=": "level=3" gives --level and "3", and a value may hold further "="
  // signs. Without one, substr(0, npos) takes the whole text as the name and the value stays
  // empty.
  const size_t eq = parameter.find('=');
  const std::string name = "--" + parameter.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : parameter.substr(eq + 1);
  // Shown on the screen: a long or strange value is cut short.
  const std::string shown = parameter.size() > 40 ? parameter.substr(0, 37) + "..." : parameter;
  auto ignore = [&](const std::string& why) {
    out.notices.push_back("Link parameter " + shown + " ignored: " + why);
  };
  // Asked before the table of setters, so a refused option is named with its own reason and its
  // value is never looked at.
  if (const auto refused = PageRefused().find(name); refused != PageRefused().end())
    return ignore(refused->second);
  // Checked on a copy: a bad value leaves the field as it was, the default.
  AppOptions checked = out;
  const auto valued = ValuedOptions(checked);
  const auto it = valued.find(name);
  if (it == valued.end()) return ignore("no such option");
  // Covers both "level" and "level=", which look the same by now.
  if (value.empty()) return ignore("it needs a value");
  if (const std::string why = it->second(value); !why.empty()) return ignore(why);
  // The copy holds the notices gathered so far, so none are lost. `out` is assigned to, not
  // replaced, which keeps the references in ParseOptions' own setters valid.
  out = std::move(checked);
}

}  // namespace

// `out` is not reset first: fields no argument names keep what the caller put there. When an
// option is repeated the last value wins, while notices add up. `error` may be null.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const std::map<std::string, Setter> valued = ValuedOptions(out);

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (name.starts_with("--")) {
      // The first "=" ends the name, so "--data-dir=a=b" means the folder "a=b". "--seed=" gives a
      // value that is present but empty: the setter refuses it, and the next argument is not taken
      // in its place.
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    if (name == "--help" || name == "-h") {
      if (value) return fail("option " + name + " takes no value");
      out.help = true;
      // The arguments after it are still parsed, so a bad one makes the call fail even though help
      // was asked for.
      continue;
    }
    if (name == "--headless") {
      if (value) return fail("option --headless takes no value");
      out.headless = true;
      continue;
    }
    if (name == "--page-parameter") {
      if (!value) {
        if (i + 1 >= args.size()) return fail("option --page-parameter needs a value");
        value = args[++i];
      }
      // Its outcome is not checked, because a bad parameter has already left its notice and must
      // not stop the parse.
      TakePageParameter(*value, out);
      continue;
    }
    const auto it = valued.find(name);
    if (it == valued.end()) {
      // Without a leading dash it is a stray word, such as a value too many; with one it is
      // reported as a mistyped option.
      if (!name.starts_with("-")) return fail("unexpected argument \"" + name + "\"");
      return fail("unknown option " + name);
    }
    if (!value) {
      if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
      // Taken as it stands, even with a leading dash, since "--level -1" and "--script -" depend
      // on it. The price is that "--seed --headless" takes "--headless" as the seed and reports it
      // as a bad value.
      value = args[++i];
    }
    const std::string why = it->second(*value);
    // For "--level=-2" this reads: option --level needs a level number from 0 (or -1 for none)
    // (got "-2").
    if (!why.empty()) return fail("option " + name + " " + why + " (got \"" + *value + "\")");
  }
  return true;
}

// The raw string is printed as typed, line breaks and indentation included, and would end early at
// a closing parenthesis directly followed by a double quote. Defaults and limits in it are plain
// text, to be kept in step with AppOptions and the setters by hand.
std::string UsageText(const std::string& program) {
  return "Usage: " + program + R"( [options]
Snapfit, a jigsaw puzzle game.

Options:
  --headless              run without a window (fixed 1/60 s frames, CPU renderer)
  --data-dir DIR          keep prefs.xml, the saved game and the log in DIR
  --seed N                seed the random generator (also the shuffled tick order)
  --window WxH            window (or headless screen) size in pixels, default 540x960
  --dpi N                 screen density in pixels per inch (default: the display's, else 160)
  --frames N              quit after N frames
  --seconds S             quit after S seconds of game time
  --frame-time S          a fixed clock: every frame lasts S seconds of game time
                          (0.0001 to 0.1), however long it really took
  --scene NAME            open scene NAME at once after the start-up scene's kept objects
  --tick-order ORDER      frame-tick order: forward, reverse or shuffle
  --script FILE           play the timed input and commands of FILE ("-": read them live
                          from the standard input, waiting for each line when none is due)
  --dump FILE.json        write the state dump at the end
  --screenshot FILE.png   write a picture of the screen at the end
  --stats FILE.tsv        write each frame's work time and draw calls to FILE.tsv
  --level N               store level N as the chosen level before the first scene
  --difficulty D          store difficulty D (easy, normal, heavy, or 0, 1, 2) before the
                          first scene
  --pieces N              store N pieces on the count card and choose it (instead of a
                          difficulty) before the first scene
  --puzzle CODE           play the puzzle of CODE (as "Play a code" does): its picture, grid,
                          rotation, cut style and seed; a bad code (mistyped, of another
                          version, for a picture not stored here) is logged, the menu
                          opens and says why
  --pictures-dir DIR      export finished pictures under DIR, and offer the pictures of
                          DIR/Snapfit to add as own pictures
  --page-parameter NAME=VALUE
                          a parameter of the browser page's address (?NAME=VALUE), taken
                          as --NAME VALUE would be; a bad one, or one that would end the
                          game or write files, is ignored with a notice on the screen
  --help                  show this text

Script lines (T = seconds of game time; X Y = screen pixels, origin bottom left):
  T mouse down|move|up X Y     T touch ID began|moved|stationary|ended|cancelled X Y
  T wheel DY    T focus 0|1    T pause 0|1    T dump FILE    T screenshot FILE.png
  T drop FILE (as if dropped on the window)    T quit
)";
}

}  // namespace snapfit
