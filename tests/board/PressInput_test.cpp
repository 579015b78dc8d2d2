// The board's reading of one frame of the pointer: which events make a press,
// a release or a cancel, which touch pressed, and where a taken group is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PressInput.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace snapfit {
namespace {

using Kind = InputEvent::Kind;

// Reads the pointer in its own frame tick, as the board does.
class Reader final : public Component {
 public:
  // Runs inside engine.Step, so it sees what the test pushed just before that step. Each tick
  // overwrites the last reading, which leaves only the final frame's for the checks.
  void Update() override { last = PressInput::Read(); }
  PressInput last;
};

struct Frame {
  std::vector<InputEvent> events;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;  // the last frame is the one read
  bool pressed, released, cancelled;
  // -1 unless a touch pressed in the frame read; a mouse press gives -1 too.
  int pressFinger;
  Vec2 pointer;
  // The touch id in the rows where a lone touch begins, ends or is cancelled; -1 for the mouse and
  // in both two-touch rows.
  int pointerFinger;
};

InputEvent E(Kind kind, Vec2 at, int id = 0) { return {kind, at, id, 0}; }

// Earlier frames only set up state. In MouseUp the first step presses at (10, 20) and the second
// releases at (30, 40); pressed must be false again by then.
const Case kCases[] = {
    {"MouseDown", {{{E(Kind::MouseDown, {10, 20})}}}, true, false, false, -1, {10, 20}, -1},
    {"MouseUp",
     {{{E(Kind::MouseDown, {10, 20})}}, {{E(Kind::MouseUp, {30, 40})}}},
     false, true, false, -1, {30, 40}, -1},
    {"MouseHeldIsNeither",
     {{{E(Kind::MouseDown, {10, 20})}}, {{E(Kind::MouseMove, {15, 25})}}},
     false, false, false, -1, {15, 25}, -1},
    {"OnlyTouchBegins", {{{E(Kind::TouchBegan, {50, 60}, 7)}}}, true, false, false, 7, {50, 60}, 7},
    {"OnlyTouchEnds",
     {{{E(Kind::TouchBegan, {50, 60}, 7)}}, {{E(Kind::TouchEnded, {55, 65}, 7)}}},
     false, true, false, -1, {55, 65}, 7},
    {"SecondTouchBeginsIsNoPress",
     {{{E(Kind::TouchBegan, {50, 60}, 1)}}, {{E(Kind::TouchBegan, {90, 90}, 2)}}},
     false, false, false, -1, {50, 60}, -1},
    {"OneOfTwoTouchesEndingIsNoRelease",
     {{{E(Kind::TouchBegan, {50, 60}, 1), E(Kind::TouchBegan, {90, 90}, 2)}},
      {{E(Kind::TouchEnded, {90, 90}, 2)}}},
     false, false, false, -1, {50, 60}, -1},
    {"CancelledTouchIsNoRelease",
     {{{E(Kind::TouchBegan, {50, 60}, 3)}}, {{E(Kind::TouchCancelled, {50, 60}, 3)}}},
     false, false, true, -1, {50, 60}, 3},
};

class PressInputTest : public ::testing::TestWithParam<Case> {};

TEST_P(PressInputTest, ReadsTheFrame) {
  const Case& c = GetParam();
  Engine engine;
  Reader* reader = engine.CreateObject("reader")->AddComponent<Reader>();
  for (const Frame& f : c.frames) {
    // A frame's events are all queued before its one step, so two touches listed together begin in
    // the same frame.
    for (const InputEvent& e : f.events) Input::Push(e);
    engine.Step(1.0 / 64);
  }
  const PressInput& in = reader->last;
  EXPECT_EQ(in.pressed, c.pressed);
  EXPECT_EQ(in.released, c.released);
  EXPECT_EQ(in.cancelled, c.cancelled);
  EXPECT_EQ(in.pressFinger, c.pressFinger);
  // Rows without a press leave pressAt unchecked.
  if (c.pressed) {
    EXPECT_EQ(in.pressAt, c.pointer) << "a press is where the pointer is";
  }
  EXPECT_EQ(in.pointer, c.pointer);
  EXPECT_EQ(in.pointerFinger, c.pointerFinger);
}

// Row names become test names, so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Frames, PressInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
}  // namespace snapfit
