// Scripts: every line kind parsed, bad lines reported with their number and
// skipped, and the commands reaching the engine at the right frame.
#include "app/Script.h"

#include <gtest/gtest.h>

#include "app/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace snapfit {
namespace {

using Kind = ScriptCommand::Kind;
using IK = InputEvent::Kind;

// Parses every row as a script of its own, so one command must come out and its line number is 1.
// The rows with extra spaces, a tab and a trailing "#" comment show that spacing and comments do
// not reach the command.
TEST(ScriptTest, EveryLineKindIsParsed) {
  // The defaults let a row stop after the last field it cares about. On rows that are not input,
  // IK::MouseMove is only a filler to reach the later fields, and the checks below do not compare
  // it.
  struct Case {
    std::string line;
    double time;
    Kind kind;
    IK input = IK::MouseMove;
    Vec2 position{};
    int id = 0;
    float wheel = 0;
    bool on = false;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"0 mouse down 10 20", 0, Kind::Input, IK::MouseDown, {10, 20}},
      {"0.5 mouse move 1.5 -2", 0.5, Kind::Input, IK::MouseMove, {1.5f, -2}},
      {"1 mouse up 3 4", 1, Kind::Input, IK::MouseUp, {3, 4}},
      {"2 touch 0 began 5 6", 2, Kind::Input, IK::TouchBegan, {5, 6}, 0},
      {"2 touch 3 moved 7 8", 2, Kind::Input, IK::TouchMoved, {7, 8}, 3},
      {"2 touch 1 stationary 7 8", 2, Kind::Input, IK::TouchStationary, {7, 8}, 1},
      {"2 touch 1 ended 9 10", 2, Kind::Input, IK::TouchEnded, {9, 10}, 1},
      {"2 touch 2 cancelled 11 12", 2, Kind::Input, IK::TouchCancelled, {11, 12}, 2},
      {"3 wheel -1.5", 3, Kind::Input, IK::Wheel, {}, 0, -1.5f},
      {"4 focus 0", 4, Kind::Focus, IK::MouseMove, {}, 0, 0, false},
      {"4 focus 1", 4, Kind::Focus, IK::MouseMove, {}, 0, 0, true},
      {"5 pause 1", 5, Kind::Pause, IK::MouseMove, {}, 0, 0, true},
      {"5 pause 0", 5, Kind::Pause, IK::MouseMove, {}, 0, 0, false},
      {"6 dump out/state.json", 6, Kind::Dump, IK::MouseMove, {}, 0, 0, false, "out/state.json"},
      {"7 screenshot shot.png", 7, Kind::Screenshot, IK::MouseMove, {}, 0, 0, false, "shot.png"},
      {"8 quit", 8, Kind::Quit},
      {"  9\tquit   # trailing comment", 9, Kind::Quit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Script s = ParseScript(c.line, "s.txt");
    // The streamed errors.front() is evaluated only when the assertion fails, that is, when there
    // is an error to show, so it is not called on an empty vector.
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 1u);
    const ScriptCommand& cmd = s.commands[0];
    EXPECT_DOUBLE_EQ(cmd.time, c.time);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.line, 1);
    // Input fields are compared for input commands alone, and the on flag for focus and pause
    // alone. The file is compared for every kind, so a command without a path must leave it empty.
    if (c.kind == Kind::Input) {
      EXPECT_EQ(cmd.input.kind, c.input);
      EXPECT_FLOAT_EQ(cmd.input.position.x, c.position.x);
      EXPECT_FLOAT_EQ(cmd.input.position.y, c.position.y);
      EXPECT_EQ(cmd.input.id, c.id);
      EXPECT_FLOAT_EQ(cmd.input.wheel, c.wheel);
    }
    if (c.kind == Kind::Focus || c.kind == Kind::Pause) {
      EXPECT_EQ(cmd.on, c.on);
    }
    EXPECT_EQ(cmd.file, c.file);
  }
}

// The numbers beside the text are 1-based script lines. The comment and the blank line give
// neither a command nor an error but still count, which is why the first good line is 3. Adding or
// removing a line shifts the expected numbers below.
TEST(ScriptTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
  const std::string text =
      "# header comment\n"
      "\n"
      "0.1 mouse down 1 2\n"       // 3: good
      "0.2 mouse click 1 2\n"      // 4
      "x mouse down 1 2\n"         // 5
      "-1 quit\n"                  // 6
      "0.3 touch -1 began 1 2\n"   // 7
      "0.3 touch 1 lifted 1 2\n"   // 8
      "0.3 touch 1 began 1\n"      // 9
      "0.4 wheel up\n"             // 10
      "0.5 focus 2\n"              // 11
      "0.5 pause\n"                // 12
      "0.6 dump\n"                 // 13
      "0.6 screenshot shot.jpg\n"  // 14
      "0.7 quit now\n"             // 15
      "0.8 jump\n"                 // 16
      "0.9\n"                      // 17
      "1.0 mouse up 1 2\r\n";      // 18: good (Windows line end)
  const Script s = ParseScript(text, "run.txt");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[1].line, 18);
  EXPECT_EQ(s.commands[1].input.kind, IK::MouseUp);
  ASSERT_EQ(s.errors.size(), 14u);
  for (size_t i = 0; i < s.errors.size(); ++i) {
    const std::string prefix = "run.txt:" + std::to_string(4 + i) + ": ";
    EXPECT_EQ(s.errors[i].rfind(prefix, 0), 0u) << s.errors[i];
  }
  EXPECT_NE(s.errors[12].find("unknown command \"jump\""), std::string::npos) << s.errors[12];
}

// Typing: "type" keeps the rest of the line as written, "key" names an editing key.
TEST(ScriptTest, TypingLinesAreParsed) {
  using TK = TextInputEvent::Kind;
  struct Case {
    std::string line;
    TK kind;
    std::string text;
  };
  // The second row shows what is kept of typed text: the spaces around it go, the run of spaces
  // inside stays. The third passes UTF-8 bytes through unchanged. Key rows expect an empty text.
  const std::vector<Case> cases = {
      {"1 type Summer", TK::Insert, "Summer"},
      {"1 type  at   the lake  ", TK::Insert, "at   the lake"},
      {"1 type \xC3\x85re \xD0\x9C", TK::Insert, "\xC3\x85re \xD0\x9C"},
      {"1 key backspace", TK::Backspace, ""}, {"1 key delete", TK::Delete, ""},
      {"1 key left", TK::Left, ""},           {"1 key right", TK::Right, ""},
      {"1 key home", TK::Home, ""},           {"1 key end", TK::End, ""},
      {"1 key enter", TK::Accept, ""},        {"1 key escape", TK::Cancel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Script s = ParseScript(c.line, "s.txt");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].kind, Kind::Text);
    EXPECT_EQ(s.commands[0].text.kind, c.kind);
    EXPECT_EQ(s.commands[0].text.text, c.text);
  }
  // Four ways to fail: no text to type, no key name, an unknown key name, and a word after a valid
  // key. errors[2] is the unknown "tab", whose message must list the accepted keys.
  const Script bad = ParseScript("1 type\n1 key\n1 key tab\n1 key enter now\n", "s.txt");
  EXPECT_TRUE(bad.commands.empty());
  ASSERT_EQ(bad.errors.size(), 4u);
  EXPECT_NE(bad.errors[2].find("key needs backspace"), std::string::npos) << bad.errors[2];
}

// Typing reaches the game only while a field is asking for it. "lost" is due in the first
// delivery, before TextInput::Start, so it must be dropped, not queued. The second delivery, up to
// 0.1 s, covers both commands at 0.05 s, and they arrive in file order.
TEST(ScriptPlayerTest, TypedTextReachesTheFieldThatAsksForIt) {
  const Script script = ParseScript("0 type lost\n0.05 type Dog\n0.05 key backspace\n", "s.txt");
  ASSERT_TRUE(script.errors.empty());
  Engine engine;
  ScriptPlayer player(script.commands);
  player.DeliverDue(engine, engine.time() + 1.0 / 60);
  engine.Step(1.0 / 60);
  TextInput::Start({"", 40, {}});
  player.DeliverDue(engine, 0.1);
  const std::vector<TextInputEvent> got = TextInput::Take();
  // TextInput is shared state outside the engine object, so it is stopped before the assertions: a
  // failing ASSERT returns at once and would leave the field open for later tests.
  TextInput::Stop();
  ASSERT_EQ(got.size(), 2u) << "typed while nothing asked: dropped";
  EXPECT_EQ(got[0].text, "Dog");
  EXPECT_EQ(got[1].kind, TextInputEvent::Kind::Backspace);
}

// Records, on each frame tick, what the engine's input and calls looked like.
class InputSpy final : public Component {
 public:
  // Frame tick: notes presses, releases, touches and the wheel of this frame.
  void Update() override {
    const long f = Time::frameCount();
    if (Input::GetMouseButtonDown(0)) downs.push_back({f, Input::mousePosition().xy()});
    if (Input::GetMouseButtonUp(0)) ups.push_back(f);
    // The count is checked first so that touch 0 is asked for only when there is one.
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began)
      touchBegins.push_back(f);
    if (Input::mouseScrollDelta() != 0) wheels.push_back(f);
  }
  // Focus change: notes the frame it came before.
  void OnApplicationFocus(bool hasFocus) override {
    focus.push_back({Time::frameCount(), hasFocus});
  }

  // Frame numbers count from 0, as Time::frameCount() gives them; downs also keeps the pointer
  // position, focus the new state.
  std::vector<std::pair<long, Vec2>> downs;
  std::vector<long> ups, touchBegins, wheels;
  std::vector<std::pair<long, bool>> focus;
};

// A command goes out before the Step whose end time reaches its own time. Frame n ends at (n + 1)
// / 60 s, so 0.1 s, which is 6/60, belongs to frame 5, and 0.2 s to frame 11. File order does not
// matter across different times, but the two dumps at 0.1 s must keep theirs.
TEST(ScriptPlayerTest, CommandsReachTheEngineAtTheFirstFrameThatReachesTheirTime) {
  constexpr double kFrame = 1.0 / 60;
  const Script script = ParseScript(
      "0 mouse down 10 20\n"       // before frame 0
      "0.05 mouse up 10 20\n"      // 3/60: before frame 2
      "0.051 touch 4 began 1 1\n"  // just after 3/60: before frame 3
      "1 wheel 2\n"                // 60 summed steps fall a hair below 1.0: frame 59
      "0.1 focus 0\n"              // out of order in the file: before frame 5
      "0.1 dump a.json\n"
      "0.1 dump b.json\n"
      "0.2 screenshot s.png\n"
      "0.2 quit\n",
      "s.txt");
  ASSERT_TRUE(script.errors.empty());
  Engine engine;
  InputSpy* spy = engine.CreateObject("spy")->AddComponent<InputSpy>();
  ScriptPlayer player(script.commands);

  std::map<long, ScriptFrameActions> after;  // frame → what acts after its Step
  for (long frame = 0; frame < 70; ++frame) {
    // Delivery comes before the Step so that the frame sees its input in Update, and the time
    // passed is the end of the coming frame. Dumps, screenshots and quit are only returned, for
    // the caller to carry out after the Step.
    ScriptFrameActions actions = player.DeliverDue(engine, engine.time() + kFrame);
    engine.Step(kFrame);
    if (!actions.dumps.empty() || !actions.screenshots.empty() || actions.quit)
      after[frame] = std::move(actions);
  }
  // Quit at 0.2 s does not stop the player itself: this loop runs on, and the wheel command at 1 s
  // is still delivered. The loop's 70 frames leave room for it at frame 59.
  EXPECT_TRUE(player.finished());

  ASSERT_EQ(spy->downs.size(), 1u);
  EXPECT_EQ(spy->downs[0].first, 0);
  EXPECT_FLOAT_EQ(spy->downs[0].second.x, 10);
  EXPECT_FLOAT_EQ(spy->downs[0].second.y, 20);
  EXPECT_EQ(spy->ups, std::vector<long>{2});
  EXPECT_EQ(spy->touchBegins, std::vector<long>{3});
  EXPECT_EQ(spy->wheels, std::vector<long>{59});
  ASSERT_EQ(spy->focus.size(), 1u);
  EXPECT_EQ(spy->focus[0], (std::pair<long, bool>{5, false}));  // delivered before frame 5's Step

  // The size is checked before indexing, because operator[] on a map would add an empty entry for
  // a missing frame.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[5].dumps, (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_FALSE(after[5].quit);
  EXPECT_EQ(after[11].screenshots, std::vector<std::string>{"s.png"});
  EXPECT_TRUE(after[11].quit);
}

// A live script is read a line at a time, and only when nothing read is
// waiting: a player that asked for a dump can read it before it answers.
TEST(ScriptPlayerTest, LiveLinesAreReadOnlyWhenNothingIsWaitingAndTheirEndQuits) {
  constexpr double kFrame = 1.0 / 60;
  const std::vector<std::string> lines = {"0.05 dump first.json", "not a command",
                                          "0.1 mouse down 3 4", "0.1 mouse up 3 4"};
  // The source lambda captures frame by reference, so frame is declared outside the loop. It is
  // noted before the end check, so the call that finds no more lines is recorded too: four lines
  // give five entries.
  std::vector<long> readBefore;  // the frame before which each line was read
  long frame = 0;
  size_t next = 0;
  Engine engine;
  InputSpy* spy = engine.CreateObject("spy")->AddComponent<InputSpy>();
  ScriptPlayer player;
  player.SetLiveSource(
      [&](std::string& line) {
        readBefore.push_back(frame);
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
      },
      "standard input");
  // The bad line's error is expected, so it is kept quiet, yet it must still be recorded for
  // Log::Contains below. Clearing first keeps messages of earlier tests from satisfying that
  // check.
  Log::SetQuiet(true);
  Log::Clear();
  std::map<long, ScriptFrameActions> after;
  // The limit of 12 frames ends the test even if the player never finishes; the expected last
  // frame is 7.
  for (; frame < 12 && !player.finished(); ++frame) {
    ScriptFrameActions actions = player.DeliverDue(engine, engine.time() + kFrame);
    engine.Step(kFrame);
    if (!actions.dumps.empty() || actions.quit) after[frame] = std::move(actions);
  }
  Log::SetQuiet(false);
  // The dump is due before frame 2 and acts after it; the next lines are read
  // before frame 3, the bad one skipped; the up is read once the down is gone.
  EXPECT_EQ(readBefore, (std::vector<long>{0, 3, 3, 6, 7}));
  EXPECT_EQ(after[2].dumps, std::vector<std::string>{"first.json"});
  EXPECT_EQ(spy->downs.size(), 1u);
  EXPECT_EQ(spy->ups, std::vector<long>{6});
  // A live line is parsed alone, so its place in the source, 2, is part of the name, and the 1
  // after the colon is its line within that one-line script.
  EXPECT_TRUE(Log::Contains("Script - standard input line 2:1: the time must be a number"));
  EXPECT_TRUE(after[7].quit) << "the end of the source quits";
  EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace snapfit
