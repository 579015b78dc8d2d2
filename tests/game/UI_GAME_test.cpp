// The game screen in the real game scene, driven by presses through the UI
// input path: the help of the first game, pause and resume, the end menu
// three seconds after completion, Next along the progression, Restart,
// Back, the music and sound switches, the move mode, the settings panel
// with its background tiles, the background behind the board, and a stored
// background outside the list.
#include "game/UI_GAME.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "GameScreenTestKit.h"
#include "menus/PanelBackground.h"
#include "platform/gfx/CpuRenderer.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/SpriteRenderer.h"
#include "scenes/UiKit.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "settings/PrefKeys.h"
#include "settings/PuzzleCode.h"
#include "platform/services/Share.h"
#include "board/Puzzle_Field.h"

namespace snapfit {
namespace {

using namespace screentest;

// Card() while the canvas is open for play, and at the end of the level.
constexpr const char* kPlayCard = "10111011";
constexpr const char* kEndCard = "11000111";

class UI_GAMETest : public GameScreenTest {
 protected:
  // What the pause canvas shows, as flags: canvas, Next, Resume, Music,
  // Sound, SaveTexture, Restart, Back. With `own`, each object's own active
  // flag (what it would show once the canvas opens).
  std::string Card(bool own = false) {
    std::string out;
    for (const std::string* p : {&path::kPauseCanvas, &path::kNext, &path::kResume, &path::kMusic,
                                 &path::kSound, &path::kSave, &path::kRestart, &path::kBack}) {
      SceneObject* obj = Find(*p);
      out += obj && (own ? obj->activeSelf() : obj->activeInHierarchy()) ? '1' : '0';
    }
    return out;
  }
  // A one-piece board, finished on the first frame the board looks at it.
  void OpenFinished(Choice choice = {}) {
    choice.grids = {{1, 1}, {1, 1}, {1, 1}};
    Open(choice);
    Step();
    ASSERT_TRUE(game->HasEnd());
  }
  // Finishes a one-piece board and waits for the end menu.
  void OpenEndMenu(Choice choice = {}) {
    OpenFinished(choice);
    RunFixed(3.1);
    ASSERT_EQ(Card(), kEndCard);
  }
  // Taps Pause and the move switch and checks that both refuse: no click, no
  // menu, no move mode. Returns the click count, the same before and after.
  int ExpectPauseAndMoveRefused() {
    const int clicks = Clicks();
    Tap(path::kPause);
    Tap(path::kMove);
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_FALSE(Shown(path::kPauseCanvas));
    EXPECT_FALSE(game->HasMove());
    return clicks;
  }
  // Steps frames until the game scene has a new controller, at most `limit` seconds.
  bool ReloadedWithin(double limit) {
    Ref<GAME> old = game;
    const double end = engine.time() + limit;
    while (engine.time() < end) {
      Step();
      if (!old && engine.activeSceneName() == kGameScene && GAME::Instance()) {
        Step();  // the new scene's first frame: its set-up
        Refresh();
        return true;
      }
    }
    return false;
  }
};

// ---- Help on the first game ----

TEST_F(UI_GAMETest, FirstGameShowsTheHelpOverAPausedBoardUntilCloseHelp) {
  Open({.helpSeen = false});
  EXPECT_TRUE(Shown(path::kHelp));
  EXPECT_TRUE(game->GetPause());
  EXPECT_FALSE(Shown(path::kPauseCanvas));
  // Counts as seen once a frame has shown it.
  Step();
  EXPECT_EQ(Pref("FirstStart"), 1);

  // Pause and the move switch refuse.
  const int clicks = ExpectPauseAndMoveRefused();
  EXPECT_EQ(ImageSprite(path::kMove), SpriteName(ui->MoveNOT));

  Tap(path::kCloseHelp);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_FALSE(Shown(path::kHelp));
  EXPECT_FALSE(Shown(path::kPauseCanvas));
  EXPECT_FALSE(game->GetPause());

  Tap(path::kPause);
  EXPECT_TRUE(Shown(path::kPauseCanvas));
}

// A stored choice the content cannot play sends the first game scene of an
// installation straight back to the menu: the help was never on the screen,
// so it is not recorded as seen and the next game shows it.
struct UnplayableCase {
  const char* name;
  int complexity, level;  // the content has three sizes and two pictures
};

class UI_GAMEUnplayableTest : public UI_GAMETest,
                              public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(UI_GAMEUnplayableTest, ReturnToTheMenuLeavesTheHelpUnseen) {
  Log::SetQuiet(true);
  Open({.complexity = GetParam().complexity, .level = GetParam().level, .helpSeen = false});
  Run(0.5);
  ASSERT_EQ(engine.activeSceneName(), kMenuScene);
  EXPECT_EQ(Pref("FirstStart"), -100) << "recorded as seen";
  EXPECT_FALSE(settings->HasFirstStart());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, UI_GAMEUnplayableTest,
    ::testing::Values(UnplayableCase{"LevelOutsideThePictures", 0, 2},
                      UnplayableCase{"DifficultyOutsideTheSizes", 3, 0},
                      UnplayableCase{"NothingChosen", -1, -1}),
    [](const ::testing::TestParamInfo<UnplayableCase>& p) { return std::string(p.param.name); });

TEST_F(UI_GAMETest, LaterGamesStartWithoutTheHelp) {
  Open({.helpSeen = true});
  EXPECT_FALSE(Shown(path::kHelp));
  EXPECT_FALSE(game->GetPause());
  EXPECT_FALSE(Shown(path::kPauseCanvas));
  EXPECT_FALSE(Shown(path::kLoading));
  EXPECT_FALSE(Shown(path::kSetting));
}

// ---- Pause and resume ----

TEST_F(UI_GAMETest, PauseOpensThePlayCardAndResumeClosesIt) {
  Open({});
  const int clicks = Clicks();
  Tap(path::kPause);
  EXPECT_EQ(Card(), kPlayCard);
  EXPECT_TRUE(game->GetPause());
  EXPECT_EQ(Clicks(), clicks + 1);

  Tap(path::kResume);
  EXPECT_FALSE(Shown(path::kPauseCanvas));
  EXPECT_FALSE(game->GetPause());
  EXPECT_EQ(Clicks(), clicks + 2);
  // Closed, with the buttons arranged for play.
  EXPECT_EQ(Card(/*own=*/true), "0" + std::string(kPlayCard).substr(1));
}

// ---- The puzzle code ----

// Share on the pause card and on the end card hands this game's code to the
// platform (here a sharer that takes it as a clipboard would) and shows it;
// the code names this very game: its picture, grid, rotation, style, seed.
TEST_F(UI_GAMETest, ShareGivesThisGamesPuzzleCodeOnThePauseAndTheEndCard) {
  std::string shared, query;
  Share::SetSharer([&](const std::string&, const std::string& text, const std::string& q) {
    shared = text;
    query = q;
    return Share::Outcome::copied;
  });
  Open({.complexity = 1, .level = 1, .adjust = [](Settings& s) {
          s.SetCutStyle(2);
          s.SetPovorot(true);
        }});
  Tap(path::kPause);
  Tap("UI_PAUSE/Card/Share");
  const Puzzle_Field* field = engine.FindObjectOfType<Puzzle_Field>();
  ASSERT_NE(field, nullptr);
  PuzzleCode::Puzzle p;
  std::string why;
  const std::string code = shared.substr(shared.rfind(' ') + 1);
  ASSERT_TRUE(PuzzleCode::Decode(code, p, why)) << shared << ": " << why;
  EXPECT_EQ(query, "?puzzle=" + code);
  EXPECT_FALSE(p.own);
  EXPECT_EQ(p.bundled, PuzzleCode::BundledIdOf("european-honey-bee")) << "level 1 of content.json";
  EXPECT_EQ(p.columns, 2);
  EXPECT_EQ(p.rows, 2);
  EXPECT_EQ(p.style, 2);
  EXPECT_TRUE(p.rotation);
  EXPECT_EQ(p.seed, uint32_t(field->GetCutSeed()));
  EXPECT_EQ(Find("UI_PAUSE/ExportMessage")->GetComponent<Text>()->text,
            "Puzzle code " + code + " copied");
  Share::SetSharer(nullptr);
}

// A code names at most 200 pieces a side: Share on a larger board (the
// count card's 50,000) says so instead of sharing nothing without a word.
TEST_F(UI_GAMETest, ShareOnABoardTooLargeForACodeSaysSo) {
  int shares = 0;
  Share::SetSharer([&](const std::string&, const std::string&, const std::string&) {
    ++shares;
    return Share::Outcome::copied;
  });
  Open({.complexity = 1, .level = 1, .grids = {{2, 2}, {201, 2}, {2, 2}}});
  Tap(path::kPause);
  Tap("UI_PAUSE/Card/Share");
  EXPECT_EQ(shares, 0);
  EXPECT_EQ(Find("UI_PAUSE/ExportMessage")->GetComponent<Text>()->text,
            "A puzzle of more than 200 pieces a side has no code");
  Share::SetSharer(nullptr);
}

// ---- The end of the level ----

TEST_F(UI_GAMETest, EndMenuOpensThreeSecondsOfFixedTicksAfterCompletion) {
  OpenFinished();
  EXPECT_FALSE(Shown(path::kPauseCanvas));

  // Finished: Pause and the move switch refuse presses.
  const int clicks = ExpectPauseAndMoveRefused();

  RunFixed(2.8);  // with the taps' frames above, still under 3 s of fixed ticks
  EXPECT_FALSE(Shown(path::kPauseCanvas));
  RunFixed(0.3);
  EXPECT_EQ(Card(), kEndCard);
  EXPECT_TRUE(game->GetPause());
  EXPECT_EQ(Clicks(), clicks);  // opened by the timer, not by a press
}

// The end card lies below the finished picture on a portrait screen and
// beside it on a landscape one, and the picture is fitted into the rest of
// the screen below the top bar, also after the screen turns.
struct EndCardCase {
  const char* name;
  int w, h;          // the screen while the end menu opens
  int turnW, turnH;  // then turned to this, 0: not turned
};

class UI_GAMEEndCardTest : public UI_GAMETest, public ::testing::WithParamInterface<EndCardCase> {};

// The picture as drawn, in screen pixels: its lower left and upper right.
std::pair<Vec3, Vec3> PictureOnScreen(const Puzzle_Field& board) {
  Sprite::Bounds world{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (const ListPuzzle& e : board.GetPuzzles()) {
    const Sprite::Bounds b = e.sr->worldBounds();
    world.min = {std::min(world.min.x, b.min.x), std::min(world.min.y, b.min.y)};
    world.max = {std::max(world.max.x, b.max.x), std::max(world.max.y, b.max.y)};
  }
  return {Camera::main()->WorldToScreenPoint({world.min.x, world.min.y, 0}),
          Camera::main()->WorldToScreenPoint({world.max.x, world.max.y, 0})};
}

TEST_P(UI_GAMEEndCardTest, FinishedPictureStaysInViewBesideTheCard) {
  const EndCardCase& tc = GetParam();
  Screen::SetSize(tc.w, tc.h);
  OpenEndMenu();
  RunFixed(0.5);  // the glide to the card's side ends
  if (tc.turnW > 0) {
    Screen::SetSize(tc.turnW, tc.turnH);
    Step();
  }
  UpdateUiLayout();
  const auto [lo, hi] = PictureOnScreen(*board);
  const Rect card = UiScreenRectOf(*Find("UI_PAUSE/Card"));
  const float barBottom = UiScreenRectOf(*Find("GameCanvas/TopBar")).y;
  const float W = float(Screen::width());
  constexpr float kPixel = 1.01f;
  EXPECT_GE(lo.x, -kPixel);
  EXPECT_GE(lo.y, -kPixel);
  EXPECT_LE(hi.x, W + kPixel);
  EXPECT_LE(hi.y, barBottom + kPixel) << "under the top bar";
  const bool apart = hi.x <= card.x + kPixel || lo.y >= card.y + card.height - kPixel;
  EXPECT_TRUE(apart) << "picture " << lo.x << "," << lo.y << " - " << hi.x << "," << hi.y
                     << " card " << card.x << "," << card.y << " " << card.width << " x "
                     << card.height;
}

// When the card opens, the picture glides from where it was finished to its
// place beside the card in small steps; a turn of the screen then fits it at
// once.
TEST_P(UI_GAMEEndCardTest, FinishedPictureGlidesToTheCardsSide) {
  const EndCardCase& tc = GetParam();
  Screen::SetSize(tc.w, tc.h);
  OpenFinished();
  std::pair<Vec3, Vec3> at = PictureOnScreen(*board);
  int frames = 0;
  for (; Card() != kEndCard && frames < 400; ++frames) {
    at = PictureOnScreen(*board);
    Step(kFixed);
  }
  ASSERT_EQ(Card(), kEndCard);
  // The card's frame: the picture is still where it was finished.
  const std::pair<Vec3, Vec3> start = at;
  std::vector<std::pair<Vec3, Vec3>> path{PictureOnScreen(*board)};
  for (int n = 0; n < 60; ++n) {
    Step(kFixed);
    path.push_back(PictureOnScreen(*board));
  }
  const std::pair<Vec3, Vec3> end = path.back();
  auto far = [](const std::pair<Vec3, Vec3>& a, const std::pair<Vec3, Vec3>& b) {
    return std::max({std::fabs(a.first.x - b.first.x), std::fabs(a.first.y - b.first.y),
                     std::fabs(a.second.x - b.second.x), std::fabs(a.second.y - b.second.y)});
  };
  const float whole = far(start, end);
  if (whole < 1) return;  // the finish place is already beside the card
  float step = far(start, path.front());
  for (size_t n = 1; n < path.size(); ++n) step = std::max(step, far(path[n - 1], path[n]));
  EXPECT_LE(step, whole * 0.2f) << "no jump: at most a fifth of the way in one frame";
  EXPECT_LT(far(path[path.size() - 2], end), 0.01f) << "settled within a second";
  if (tc.turnW > 0) {
    Screen::SetSize(tc.turnW, tc.turnH);
    Step(kFixed);
    const std::pair<Vec3, Vec3> turned = PictureOnScreen(*board);
    Step(kFixed);
    EXPECT_LT(far(turned, PictureOnScreen(*board)), 0.01f) << "a turn fits it at once";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UI_GAMEEndCardTest,
    ::testing::Values(EndCardCase{"Portrait", 540, 960, 0, 0},
                      EndCardCase{"Landscape", 1280, 720, 0, 0},
                      EndCardCase{"WideLandscape", 1920, 1080, 0, 0},
                      EndCardCase{"Square", 700, 700, 0, 0},
                      EndCardCase{"TurnedToLandscape", 540, 960, 1280, 720},
                      EndCardCase{"TurnedToPortrait", 1280, 720, 540, 960}),
    [](const ::testing::TestParamInfo<EndCardCase>& p) { return std::string(p.param.name); });

// The end card's score lines are readable and have room: text of at least
// 12 pixels on a phone 360 pixels across (in proportion to the screen's short
// side on others), with at least 6 pixels (or 2 % of the short side, if
// more) between them and the heading above and Next below.
struct ScoreRoomCase {
  const char* name;
  int w, h;
};

class UI_GAMEScoreRoomTest : public UI_GAMETest,
                             public ::testing::WithParamInterface<ScoreRoomCase> {};

TEST_P(UI_GAMEScoreRoomTest, ScoreLinesHaveRoomBetweenTheHeadingAndNext) {
  const ScoreRoomCase& tc = GetParam();
  Screen::SetSize(tc.w, tc.h);
  OpenEndMenu();
  UpdateUiLayout();
  // The box a label's text takes, centred in its rectangle up and down.
  auto textBox = [this](const std::string& path, float& lo, float& hi) {
    SceneObject* obj = Find(path);
    const Text* text = obj->GetComponent<Text>();
    const Rect r = UiScreenRectOf(*obj);
    const float scale = UiScaleOf(*obj);
    const float h = text->PreferredSize(scale).y * scale;
    lo = r.y + (r.height - h) / 2;
    hi = lo + h;
    return text->fontSize * scale;
  };
  float scoreLo, scoreHi, headLo, headHi;
  const float px = textBox("UI_PAUSE/Card/Next/Score", scoreLo, scoreHi);
  textBox("UI_PAUSE/Card/Next/Heading", headLo, headHi);
  ASSERT_NE(Find("UI_PAUSE/Card/Next/Score")->GetComponent<Text>()->text.find('\n'),
            std::string::npos)
      << "two lines: this game and the bests";
  const Rect next = UiScreenRectOf(*Find(path::kNext));
  const Rect card = UiScreenRectOf(*Find("UI_PAUSE/Card"));
  const float room = std::max(6.0f, 0.02f * float(std::min(tc.w, tc.h)));
  EXPECT_GE(px, 12.0f * float(std::min(tc.w, tc.h)) / 360.0f) << "text size in pixels";
  EXPECT_GE(headLo - scoreHi, room) << "between the heading and the score";
  EXPECT_GE(scoreLo - (next.y + next.height), room) << "between the score and Next";
  EXPECT_LE(headHi, card.y + card.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UI_GAMEScoreRoomTest,
    ::testing::Values(ScoreRoomCase{"SmallPhone", 360, 640}, ScoreRoomCase{"Phone", 412, 915},
                      ScoreRoomCase{"PhoneLandscape", 915, 412},
                      ScoreRoomCase{"Landscape", 1280, 720}),
    [](const ::testing::TestParamInfo<ScoreRoomCase>& p) { return std::string(p.param.name); });

TEST_F(UI_GAMETest, ResumeInTheEndMenuOnlyClicks) {
  OpenEndMenu();
  // Resume is hidden in the end menu, so no press reaches it; its handler
  // is called as a press would call it.
  const int clicks = Clicks();
  ui->Resume->onClick.Invoke();
  Step();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Card(), kEndCard);
  EXPECT_TRUE(game->GetPause());
}

// Pause and the move switch are greyed out whenever they refuse presses,
// and a press on them then gets no pressed look, no click and no effect;
// while playing they are live.
struct LiveCase {
  const char* name;
  bool helpSeen, finished, pause;
  double waitEnd;  // fixed-tick seconds after the set-up
  bool live;
};

class UI_GAMELiveTest : public UI_GAMETest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(UI_GAMELiveTest, PauseAndMoveAreLiveOnlyWhileTheyTakePresses) {
  const LiveCase& tc = GetParam();
  Choice choice{.helpSeen = tc.helpSeen};
  if (tc.finished) choice.grids = {{1, 1}, {1, 1}, {1, 1}};
  Open(choice);
  if (tc.pause) Tap(path::kPause);
  RunFixed(tc.waitEnd);
  Step();
  const std::string card = Card();
  for (const std::string* p : {&path::kPause, &path::kMove}) {
    SCOPED_TRACE(*p);
    Button* button = Find(*p)->GetComponent<Button>();
    EXPECT_EQ(button->interactable, tc.live);
    if (tc.live) continue;
    const int clicks = Clicks();
    const Vec2 at = CentreOf(&button->gameObject());
    engine.PushInput({K::MouseMove, at, 0});
    engine.PushInput({K::MouseDown, at, 0});
    Step();
    EXPECT_EQ(button->tint(), button->colors.disabled) << "a press shows no pressed look";
    engine.PushInput({K::MouseUp, at, 0});
    Step();
    Step();
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_EQ(Card(), card);
    EXPECT_FALSE(game->HasMove());
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, UI_GAMELiveTest,
    ::testing::Values(LiveCase{"Playing", true, false, false, 0, true},
                      LiveCase{"Help", false, false, false, 0, false},
                      LiveCase{"Paused", true, false, true, 0, false},
                      LiveCase{"Finished", true, true, false, 1, false},
                      LiveCase{"EndMenu", true, true, false, 3.1, false}),
    [](const ::testing::TestParamInfo<LiveCase>& p) { return std::string(p.param.name); });

// While the pause card, the end card or the first game's help is open, the
// whole screen under it is dimmed: below the top bar and in the bar's strip
// (what lies under the bar too), drawn by the CPU renderer on a small
// phone's screen. Points on no control.
enum class DimCard { Paused, End, Help };
struct DimCase {
  const char* name;
  DimCard card;
  float barShare;  // where: a share of the bar's height above its bottom edge; < 0 below the bar
};

class UI_GAMEDimTest : public UI_GAMETest, public ::testing::WithParamInterface<DimCase> {
 protected:
  // The frame as the game draws it (world, then the screen's items).
  std::vector<uint8_t> Render() {
    CameraView view = Camera::main()->view();
    std::vector<DrawItem> world;
    std::vector<ScreenItem> screen;
    SpriteRenderer::CollectAll(world);
    CollectDrawLists(view, world, screen);
    CpuRenderer cpu;
    cpu.Render(view, world, screen);
    return cpu.pixels();
  }
};

TEST_P(UI_GAMEDimTest, EverythingUnderThePauseCardIsDimmed) {
  const DimCase& tc = GetParam();
  const bool finished = tc.card == DimCard::End;
  Screen::SetSize(360, 640);
  Choice choice{.helpSeen = tc.card != DimCard::Help};
  if (finished) choice.grids = {{1, 1}, {1, 1}, {1, 1}};
  Open(choice);
  RunFixed(finished ? 1.5 : 0.1);  // the finish's light has swept by
  UpdateUiLayout();
  const Rect bar = UiScreenRectOf(*Find("GameCanvas/TopBar"));
  const int y = tc.barShare < 0 ? int(bar.y) - 40 : int(bar.y + bar.height * tc.barShare);
  // Points on no control with no card open.
  std::vector<int> xs;
  const auto findPoints = [&] {
    for (int x = 4; x < 356; x += 8)
      if (UiHitTest({float(x), float(y)}) == nullptr) xs.push_back(x);
  };
  std::vector<uint8_t> before, after;
  if (tc.card == DimCard::Help) {
    // The help opens with the game: the frame with it, then without it.
    ASSERT_TRUE(Shown(path::kHelp));
    after = Render();
    Tap(path::kCloseHelp);
    ASSERT_FALSE(Shown(path::kHelp));
    before = Render();
    findPoints();
  } else {
    findPoints();
    before = Render();
    if (finished)
      RunFixed(2.0);  // the end card
    else
      Tap(path::kPause);
    ASSERT_TRUE(Shown(path::kPauseCanvas));
    ASSERT_FALSE(Shown(path::kResume) && finished);
    after = Render();
  }
  ASSERT_GE(xs.size(), 10u) << "points on no control at height " << y;
  for (int x : xs) {
    const size_t i = (size_t(y) * 360 + size_t(x)) * 4;
    const int was = before[i] + before[i + 1] + before[i + 2];
    const int now = after[i] + after[i + 1] + after[i + 2];
    ASSERT_GT(was, 60) << "a dark spot at (" << x << ", " << y << ")";
    // The help's shade is darker than the pause card's, the same in the bar's strip.
    const float kept = tc.card == DimCard::Help ? 1 - kit::kColorDim.a : 0.6f;
    EXPECT_NEAR(now, kept * was, 0.05 * was + 6) << "at (" << x << ", " << y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, UI_GAMEDimTest,
    ::testing::Values(DimCase{"PausedBelowTheBar", DimCard::Paused, -1},
                      DimCase{"PausedInTheBar", DimCard::Paused, 0.2f},
                      DimCase{"EndCardInTheBar", DimCard::End, 0.2f},
                      DimCase{"HelpBelowTheBar", DimCard::Help, -1},
                      DimCase{"HelpInTheBar", DimCard::Help, 0.2f}),
    [](const ::testing::TestParamInfo<DimCase>& p) { return std::string(p.param.name); });

// ---- Next along the progression ----

struct NextCase {
  const char* name;
  int c, l;          // the finished picture
  int nextC, nextL;  // stored after Next
  bool reload;       // the game scene reloads behind the indicator (else the menu loads)
};

class UI_GAMENextTest : public UI_GAMETest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(UI_GAMENextTest, NextRecordsTheStarAndGoesOn) {
  const NextCase& tc = GetParam();
  OpenEndMenu({.complexity = tc.c, .level = tc.l});
  // Next says where it goes.
  EXPECT_EQ(Shown(path::kNext + "/Forward"), tc.reload);
  EXPECT_EQ(Shown(path::kNext + "/ToMenu"), !tc.reload);
  const std::string label = tc.reload ? "/Forward/Label" : "/ToMenu/Label";
  EXPECT_EQ(Find(path::kNext + label)->GetComponent<Text>()->text,
            tc.reload ? "Next picture" : "Back to the pictures");
  const int ads = Ads::showCount();
  const int clicks = Clicks();
  Tap(path::kNext);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Pref(prefs::StarKey(tc.c, tc.l)), 1);
  EXPECT_EQ(Pref("Complexity"), tc.nextC);
  EXPECT_EQ(Pref("Level"), tc.nextL);
  EXPECT_EQ(Pref("IsLoading"), 0);
  EXPECT_EQ(Shown(path::kLoading), tc.reload);
  if (tc.reload) {
    EXPECT_EQ(Ads::showCount(), ads + 1);
    ASSERT_TRUE(ReloadedWithin(3.0));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(SpriteName(board->Sp), "level" + std::to_string(tc.nextL));
    // A new screen: its end timer starts from zero, the canvas is closed.
    EXPECT_FALSE(Shown(path::kPauseCanvas));
    EXPECT_FALSE(Shown(path::kLoading));
  } else {
    // The menu route waits 0.2 s, loads the menu, then asks for the advertisement.
    Run(0.1);
    EXPECT_EQ(engine.activeSceneName(), kGameScene);
    EXPECT_EQ(Ads::showCount(), ads);
    Run(0.2);
    EXPECT_EQ(engine.activeSceneName(), kMenuScene);
    EXPECT_EQ(Ads::showCount(), ads + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Progression, UI_GAMENextTest,
                         ::testing::Values(NextCase{"MorePicturesAtEasy", 0, 0, 0, 1, true},
                                           NextCase{"LastPictureAtEasy", 0, 1, 1, 0, true},
                                           NextCase{"LastPictureAtHeavy", 2, 1, -1, -1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Restart and Back ----

TEST_F(UI_GAMETest, RestartPlaysTheSamePictureFromAFreshBoard) {
  Open({.complexity = 1, .level = 1});
  // Move a piece: the release saves the game and flags it for resuming.
  const ListPuzzle* piece = FreePiece({60, 0});
  ASSERT_NE(piece, nullptr);
  const std::string name = piece->go->name();
  Drag(ScreenCentreOf(*piece), ScreenCentreOf(*piece) + Vec2{60, 0});
  const Vec3 moved = piece->go->transform().position();
  ASSERT_EQ(Pref("IsLoading"), 1);

  const int ads = Ads::showCount();
  Tap(path::kPause);
  Tap(path::kRestart);
  // A game with a move asks first; started again, it is thrown away.
  Tap("UI_PAUSE/PanelRestart/Card/ConfirmRestart");
  EXPECT_EQ(Pref("IsLoading"), 0);  // cleared before the reload
  EXPECT_TRUE(Shown(path::kLoading));
  EXPECT_EQ(Ads::showCount(), ads + 1);
  ASSERT_TRUE(ReloadedWithin(3.0));
  EXPECT_EQ(Pref("Complexity"), 1);
  EXPECT_EQ(Pref("Level"), 1);
  EXPECT_EQ(SpriteName(board->Sp), "level1");
  // A fresh cut: the piece is scattered anew, not restored where it was left.
  const ListPuzzle* again = nullptr;
  for (const ListPuzzle& p : board->GetPuzzles())
    if (p.go->name() == name) again = &p;
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->go->transform().position() == moved);
}

TEST_F(UI_GAMETest, BackClearsTheChoiceAndReturnsToTheMenuAfterAFifthOfASecond) {
  Open({.complexity = 1, .level = 1});
  Tap(path::kPause);
  const int ads = Ads::showCount();
  Tap(path::kBack);
  EXPECT_EQ(Pref("Complexity"), -1);
  EXPECT_EQ(Pref("Level"), -1);
  EXPECT_EQ(Pref("IsLoading"), 0);
  EXPECT_FALSE(Shown(path::kLoading));
  Run(0.1);
  EXPECT_EQ(engine.activeSceneName(), kGameScene);
  Run(0.2);
  EXPECT_EQ(engine.activeSceneName(), kMenuScene);
  EXPECT_EQ(Ads::showCount(), ads + 1);
}

// ---- Switches ----

TEST_F(UI_GAMETest, MusicAndSoundSwitchesToggleTheirPrefAndPicture) {
  Open({});
  Tap(path::kPause);
  struct Switch {
    const std::string& path;
    const char* key;
    std::shared_ptr<Sprite> on, off;
  };
  for (const Switch& s : {Switch{path::kMusic, "music", ui->MusicOn, ui->MusicOff},
                          Switch{path::kSound, "sound", ui->SoundOn, ui->SoundOff}}) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(ImageSprite(s.path), SpriteName(s.on));
    const int clicks = Clicks();
    Tap(s.path);
    EXPECT_EQ(Pref(s.key), 0);
    EXPECT_EQ(ImageSprite(s.path), SpriteName(s.off));
    Tap(s.path);
    EXPECT_EQ(Pref(s.key), 1);
    EXPECT_EQ(ImageSprite(s.path), SpriteName(s.on));
    EXPECT_EQ(Clicks(), clicks + 2);
  }
  EXPECT_EQ(Card(), kPlayCard);  // the switches change nothing else
}

TEST_F(UI_GAMETest, SwitchesShowTheStoredStateAtSetUp) {
  Prefs::Global().SetInt("music", 0);
  Prefs::Global().SetInt("sound", 1);
  Open({});
  EXPECT_EQ(ImageSprite(path::kMusic), SpriteName(ui->MusicOff));
  EXPECT_EQ(ImageSprite(path::kSound), SpriteName(ui->SoundOn));
}

TEST_F(UI_GAMETest, MoveModeToggledTwiceShowsMoveNotAndPiecesDragAgain) {
  Open({});
  Tap(path::kMove);
  EXPECT_TRUE(game->HasMove());
  EXPECT_EQ(ImageSprite(path::kMove), SpriteName(ui->MoveYES));
  Tap(path::kMove);
  EXPECT_FALSE(game->HasMove());
  EXPECT_EQ(ImageSprite(path::kMove), SpriteName(ui->MoveNOT));

  const ListPuzzle* piece = FreePiece({50, 30});
  ASSERT_NE(piece, nullptr);
  const Vec2 from = ScreenCentreOf(*piece);
  Drag(from, from + Vec2{50, 30});
  const Vec2 now = ScreenCentreOf(*piece);
  EXPECT_NEAR(now.x, from.x + 50, 1.0f);
  EXPECT_NEAR(now.y, from.y + 30, 1.0f);
}

// ---- Settings panel and backgrounds ----

TEST_F(UI_GAMETest, SettingsPanelPicksABackgroundWithoutTouchingThePause) {
  Open({.helpSeen = false, .backgrounds = 3});
  EXPECT_EQ(ImageSprite(path::kBackground), "bg0");
  EXPECT_FALSE(Shown(path::kSetting));
  Tap(path::kOpenSetting);  // works in the help state too
  ASSERT_TRUE(Shown(path::kSetting));
  EXPECT_TRUE(game->GetPause());
  EXPECT_TRUE(Shown(path::kHelp));

  auto marks = [this] {
    std::string out;
    for (const auto& child : Find(path::kTiles)->children())
      out += child->GetComponent<PanelBackground>()->Yes->activeSelf() ? '1' : '0';
    return out;
  };
  SceneObject* tiles = Find(path::kTiles);
  ASSERT_EQ(tiles->children().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto* tile = tiles->children()[i]->GetComponent<PanelBackground>();
    EXPECT_EQ(tile->ID_list, int(i));
    EXPECT_EQ(tile->UIGame.get(), ui);
    EXPECT_EQ(SpriteName(tile->Sp), "bg" + std::to_string(i));
  }
  EXPECT_EQ(marks(), "100");

  Tap(tiles->children()[2].get());
  EXPECT_EQ(Pref("Backgr"), 2);
  EXPECT_EQ(marks(), "001");
  EXPECT_EQ(ImageSprite(path::kBackground), "bg2");

  Tap(path::kCloseSetting);
  EXPECT_FALSE(Shown(path::kSetting));
  EXPECT_TRUE(game->GetPause());  // still the help's pause
  EXPECT_TRUE(Shown(path::kHelp));
}

// The gear opens the settings panel in every state of the screen, on top of
// whatever is shown, and closing it leaves that state as it was.
struct GearCase {
  const char* name;
  bool helpSeen;
  bool finished;   // a one-piece board
  bool pause;      // tap Pause after the set-up
  double waitEnd;  // fixed-tick seconds to wait after the set-up
};

class UI_GAMEGearTest : public UI_GAMETest, public ::testing::WithParamInterface<GearCase> {};

TEST_P(UI_GAMEGearTest, GearOpensTheSettingsOverEveryStateAndLeavesItAsItWas) {
  const GearCase& tc = GetParam();
  Choice choice{.helpSeen = tc.helpSeen, .backgrounds = 3};
  if (tc.finished) choice.grids = {{1, 1}, {1, 1}, {1, 1}};
  Open(choice);
  if (tc.pause) Tap(path::kPause);
  RunFixed(tc.waitEnd);
  const std::string card = Card();
  const bool paused = game->GetPause();
  const bool help = Shown(path::kHelp);

  const int clicks = Clicks();
  Tap(path::kOpenSetting);
  EXPECT_EQ(Clicks(), clicks + 1);
  ASSERT_TRUE(Shown(path::kSetting));
  // The panel is on top: its controls take the presses.
  SceneObject* tile = Find(path::kTiles)->children()[2].get();
  EXPECT_EQ(UiHitTest(CentreOf(tile)), tile) << "a tile is under another element";
  Tap(tile);
  EXPECT_EQ(Pref("Backgr"), 2);
  EXPECT_EQ(ImageSprite(path::kBackground), "bg2");
  Tap(path::kCloseSetting);
  EXPECT_FALSE(Shown(path::kSetting));
  EXPECT_EQ(Clicks(), clicks + 3);

  EXPECT_EQ(Card(), card);
  EXPECT_EQ(game->GetPause(), paused);
  EXPECT_EQ(Shown(path::kHelp), help);
}

INSTANTIATE_TEST_SUITE_P(
    States, UI_GAMEGearTest,
    ::testing::Values(GearCase{"Playing", true, false, false, 0},
                      GearCase{"Help", false, false, false, 0},
                      GearCase{"Paused", true, false, true, 0},
                      GearCase{"Finished", true, true, false, 1},
                      GearCase{"EndMenu", true, true, false, 3.1}),
    [](const ::testing::TestParamInfo<GearCase>& p) { return std::string(p.param.name); });

TEST_F(UI_GAMETest, StoredBackgroundOutsideTheListShowsTheFirstAndSaysSo) {
  Prefs::Global().SetInt("Backgr", 7);
  Open({.backgrounds = 3});
  EXPECT_EQ(ImageSprite(path::kBackground), "bg0");
  EXPECT_TRUE(Log::Contains("the stored background 7 is outside the 3 backgrounds"));
  EXPECT_EQ(Pref("Backgr"), 0);
  Tap(path::kOpenSetting);
  EXPECT_TRUE(
      Find(path::kTiles)->children()[0]->GetComponent<PanelBackground>()->Yes->activeSelf());
}

TEST_F(UI_GAMETest, BackgroundIsDrawnBehindThePiecesAndCoversTheView) {
  Open({.backgrounds = 3});
  CameraView view = Camera::main()->view();
  std::vector<DrawItem> world;
  std::vector<ScreenItem> screen;
  CollectDrawLists(view, world, screen);
  SpriteRenderer::CollectAll(world);
  const Sprite* back = Find(path::kBackground)->GetComponent<Image>()->sprite.get();
  const DrawItem* item = nullptr;
  int lowestPiece = std::numeric_limits<int>::max();
  for (const DrawItem& d : world) {
    if (d.sprite == back)
      item = &d;
    else
      lowestPiece = std::min(lowestPiece, d.layer);
  }
  ASSERT_NE(item, nullptr);
  EXPECT_LT(item->layer, lowestPiece);
  const Sprite::Bounds b = back->bounds();
  const float halfH = view.size, halfW = view.size * float(view.width) / float(view.height);
  EXPECT_LE(item->position.x + b.min.x * item->scale.x, view.position.x - halfW + 1e-3f);
  EXPECT_GE(item->position.x + b.max.x * item->scale.x, view.position.x + halfW - 1e-3f);
  EXPECT_LE(item->position.y + b.min.y * item->scale.y, view.position.y - halfH + 1e-3f);
  EXPECT_GE(item->position.y + b.max.y * item->scale.y, view.position.y + halfH - 1e-3f);
}

}  // namespace
}  // namespace snapfit
