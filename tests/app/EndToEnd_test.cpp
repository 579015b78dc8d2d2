// The whole game, end to end: the real program (SNAPFIT_BIN), headless,
// driven by scripts of taps and drags at screen positions read from its own
// state dump. A run is replayed from the start with one more step each time
// (the seed and the fixed clock make every replay reach the same state), so
// each step is aimed at what the previous run's dump showed.
//
//   - Fresh install → "Levels" → tap a level → tap "Easy" → close the help →
//     solve the picture by dragging pieces next to their neighbours → the end
//     menu opens → save the picture → Next → the next picture loads.
//   - Leave a game halfway: the next start opens the game again with every
//     piece where it was left.
//   - The same with a chosen count of pieces: the grid, the clock and the
//     moves go on from where they were left.
//   - Two photos dropped on the menu become levels 10 and 11; the second
//     played as a 500-piece puzzle, left halfway, resumes at the next start.
//   - A puzzle code typed into "Play a code" (lower case, no dashes) opens
//     the very game `--puzzle CODE` opens, byte for byte in GAME.xml.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../platform/storage/PictureFixtures.h"
#include "ProgramRunner.h"
#include "settings/PuzzleCode.h"

namespace snapfit::apptest {
namespace {

using nlohmann::json;

// Every piece lies on the screen in landscape (in portrait the scatter
// reaches past the sides of the view).
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSeed = 7;

struct P {
  float x = 0, y = 0;
  P operator+(P o) const { return {x + o.x, y + o.y}; }
  P operator-(P o) const { return {x - o.x, y - o.y}; }
  P operator*(float s) const { return {x * s, y * s}; }
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(P p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Box Grown(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  P Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

struct UiElement {
  std::string path, kind, text;
  bool active = false;
  Box rect;
};

struct Piece {
  std::string name;
  int row = 0, col = 0;
  P pos;               // world
  P half;              // half the body's size, world
  int order = 0;       // sorting order
  bool joins[4] = {};  // top, bottom, left, right
};

// What one dump says.
struct State {
  std::string scene;
  json prefs;
  std::vector<UiElement> ui;
  std::vector<Piece> pieces;
  bool isEnd = false;
  json board;  // the dump's board object (null without a board)
  float camSize = 1;
  P camPos;
  int width = 0, height = 0;

  int Pref(const std::string& key, int absent = -100) const {
    return prefs.contains(key) ? prefs[key].get<int>() : absent;
  }
  const UiElement* Ui(const std::string& path) const {
    for (const UiElement& e : ui)
      if (e.path == path) return &e;
    return nullptr;
  }
  bool Active(const std::string& path) const {
    const UiElement* e = Ui(path);
    return e && e->active;
  }
  // World units per screen pixel; world to screen and back.
  float Upp() const { return 2 * camSize / float(height); }
  P ToScreen(P w) const {
    return {(w.x - camPos.x) / Upp() + width / 2.0f, (w.y - camPos.y) / Upp() + height / 2.0f};
  }
  P ToWorld(P s) const {
    return {(s.x - width / 2.0f) * Upp() + camPos.x, (s.y - height / 2.0f) * Upp() + camPos.y};
  }
};

Box RectOf(const json& r) {
  return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

std::optional<State> ReadDump(const std::string& file) {
  json d = json::parse(ReadPlainFile(file), nullptr, /*allow_exceptions=*/false);
  if (d.is_discarded() || !d.is_object()) return std::nullopt;
  State s;
  s.scene = d.value("scene", "");
  s.prefs = d.value("prefs", json::object());
  if (d.contains("screen")) {
    s.width = d["screen"]["width"].get<int>();
    s.height = d["screen"]["height"].get<int>();
  }
  if (d.contains("camera") && d["camera"].is_object()) {
    s.camSize = d["camera"]["size"].get<float>();
    s.camPos = {d["camera"]["position"][0].get<float>(), d["camera"]["position"][1].get<float>()};
  }
  if (d.contains("ui") && d["ui"].is_array())
    for (const json& e : d["ui"])
      s.ui.push_back({e["path"].get<std::string>(), e["kind"].get<std::string>(),
                      e["text"].is_string() ? e["text"].get<std::string>() : "",
                      e["active"].get<bool>(), RectOf(e["rect"])});
  if (d.contains("pieces") && d["pieces"].is_array())
    for (const json& p : d["pieces"]) {
      Piece piece;
      piece.name = p["name"].get<std::string>();
      piece.row = p["row"].get<int>();
      piece.col = p["col"].get<int>();
      piece.pos = {p["position"][0].get<float>(), p["position"][1].get<float>()};
      const Box body = RectOf(p["body_world"]);
      piece.half = {(body.x1 - body.x0) / 2, (body.y1 - body.y0) / 2};
      piece.order = p["order"].get<int>();
      for (int k = 0; k < 4; ++k) piece.joins[k] = p["joins"][k].get<bool>();
      s.pieces.push_back(piece);
    }
  if (d.contains("board") && d["board"].is_object()) {
    s.board = d["board"];
    s.isEnd = d["board"].value("IsEnd", false);
  }
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The script of a run: taps and drags at screen pixels, at seconds of game time.
class Script final {
 public:
  void Tap(P at, double t) {
    Line(t, "mouse down", at);
    Line(t + 0.05, "mouse up", at);
  }
  void Drag(P from, P to, double t) {
    Line(t, "mouse down", from);
    Line(t + 0.05, "mouse move", to);
    Line(t + 0.1, "mouse move", to);
    Line(t + 0.15, "mouse up", to);
  }
  // A file dropped on the window.
  void Drop(const std::string& file, double t) { text_ += std::to_string(t) + " drop " + file + "\n"; }
  // Typed into the field asking for text; `key` is one of the script's key names.
  void Type(const std::string& text, double t) { text_ += std::to_string(t) + " type " + text + "\n"; }
  void Key(const std::string& key, double t) { text_ += std::to_string(t) + " key " + key + "\n"; }
  const std::string& text() const { return text_; }

 private:
  void Line(double t, const char* what, P at) {
    text_ += std::to_string(t) + " " + what + " " + std::to_string(at.x) + " " +
             std::to_string(at.y) + "\n";
  }
  std::string text_;
};

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "SNAPFIT_BIN is not set";
    ASSERT_FALSE(dir.path().empty());
  }

  // Runs the program with `script` until game time `seconds` and returns its
  // final dump. Each run starts on a fresh data folder (a fresh install),
  // unless `data` names the folder of an earlier run. `extra` adds options.
  State Run(const Script& script, double seconds, const std::vector<std::string>& extra = {},
            std::string data = "") {
    const std::string n = std::to_string(++runs);
    if (data.empty()) data = dir / ("data" + n);
    lastData = data;
    const std::string scriptFile = dir / ("script" + n + ".txt");
    const std::string dumpFile = dir / ("dump" + n + ".json");
    WritePlainFile(scriptFile, script.text());
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     data,
                                     "--pictures-dir",
                                     dir / "Pictures",
                                     "--seed",
                                     std::to_string(kSeed),
                                     "--window",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                     "--script",
                                     scriptFile,
                                     "--dump",
                                     dumpFile,
                                     "--seconds",
                                     std::to_string(seconds)};
    args.insert(args.end(), extra.begin(), extra.end());
    const ExitStatus status = RunProgram(args, dir / ("log" + n + ".txt"));
    EXPECT_TRUE(status.exited && status.code == 0) << "run " << n << " failed; its output:\n"
                                                   << ReadPlainFile(dir / ("log" + n + ".txt"));
    std::optional<State> state = ReadDump(dumpFile);
    EXPECT_TRUE(state.has_value()) << "run " << n << " wrote no dump";
    return state.value_or(State{});
  }

  // The centre of the active UI element at `path`, or of the first active
  // one whose path ends with `path`; fails the test when there is none.
  static std::optional<P> CentreOf(const State& s, const std::string& path) {
    for (const UiElement& e : s.ui)
      if (e.active &&
          (e.path == path || (e.path.size() > path.size() &&
                              e.path.compare(e.path.size() - path.size(), path.size(), path) == 0)))
        return e.rect.Centre();
    ADD_FAILURE() << "no active UI element " << path << " in scene " << s.scene;
    return std::nullopt;
  }
  static std::optional<P> ButtonLabelled(const State& s, const std::string& label) {
    for (const UiElement& e : s.ui)
      if (e.active && e.kind == "button" && Lower(e.text) == Lower(label)) return e.rect.Centre();
    ADD_FAILURE() << "no active button labelled " << label << " in scene " << s.scene;
    return std::nullopt;
  }

  TestFolder dir;
  int runs = 0;
  std::string lastData;  // the data folder of the last run
};

// ---- Solving by drags ----

// Plans drags that bring pieces next to their true neighbours, from what a
// dump shows, and follows where each drag leaves them. The picture is put
// together around the largest joined group (at the screen's centre when
// nothing is joined yet); loose pieces lying where the picture will be are
// first moved aside, so none ends up under it.
class Solver final {
 public:
  explicit Solver(const State& s) : s_(s), pieces_(s.pieces) {
    for (const Piece& p : pieces_) {
      cols_ = std::max(cols_, p.col + 1);
      rows_ = std::max(rows_, p.row + 1);
      top_ = std::max(top_, p.order);
    }
    if (!pieces_.empty()) cell_ = pieces_[0].half * 2;
    group_.resize(pieces_.size());
    for (size_t i = 0; i < group_.size(); ++i) group_[i] = int(i);
    for (size_t i = 0; i < pieces_.size(); ++i)
      for (int side = 0; side < 4; ++side)
        if (pieces_[i].joins[side])
          if (int j = Neighbour(int(i), side); j >= 0) Unite(int(i), j);
    for (const UiElement& e : s.ui)
      if (e.active && e.kind == "button") buttons_.push_back(e.rect);
  }

  // Appends up to `maxDrags` drags to `script` from time `t`; returns the
  // time after the last one.
  double Plan(Script& script, double t, int maxDrags) {
    if (pieces_.empty()) return t;
    // The anchor: the largest group.
    int anchor = 0;
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (GroupSize(int(i)) > GroupSize(anchor)) anchor = int(i);
    const bool placed = GroupSize(anchor) > 1;
    // World position of the piece at row 0, column 0 in the finished picture.
    const P half{(cols_ - 1) * cell_.x / 2, -(rows_ - 1) * cell_.y / 2};
    origin_ = placed ? pieces_[size_t(anchor)].pos - Offset(anchor)
                     : s_.ToWorld({s_.width / 2.0f, s_.height * 0.45f}) - half;
    const P h = pieces_[0].half;
    picture_ = Box{origin_.x - h.x, origin_.y - (rows_ - 1) * cell_.y - h.y,
                   origin_.x + (cols_ - 1) * cell_.x + h.x, origin_.y + h.y}
                   .Grown(cell_.x * 0.3f);

    int drags = 0;
    // Loose pieces where the picture goes are moved aside first.
    for (size_t i = 0; i < pieces_.size() && drags < maxDrags; ++i) {
      if (Find(int(i)) == Find(anchor) || GroupSize(int(i)) > 1) continue;
      if (!Body(int(i)).Overlaps(picture_)) continue;
      std::optional<P> slot = FreeSlot();
      if (slot && DragPiece(script, t, int(i), *slot)) ++drags, t += 0.3;
    }
    // The anchor to its place, then its neighbours outwards.
    if (!placed && drags < maxDrags && DragPiece(script, t, anchor, origin_ + Offset(anchor)))
      ++drags, t += 0.3;
    bool progress = true;
    while (progress && drags < maxDrags) {
      progress = false;
      for (size_t i = 0; i < pieces_.size() && drags < maxDrags; ++i) {
        if (Find(int(i)) == Find(anchor) || !NextToGroup(int(i), anchor)) continue;
        if (!DragPiece(script, t, int(i), origin_ + Offset(int(i)))) continue;
        ++drags, t += 0.3;
        Unite(int(i), anchor);
        progress = true;
      }
    }
    return t;
  }

 private:
  int Index(int row, int col) const {
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (pieces_[i].row == row && pieces_[i].col == col) return int(i);
    return -1;
  }
  // The true neighbour on a side (top, bottom, left, right), or -1.
  int Neighbour(int i, int side) const {
    const Piece& p = pieces_[size_t(i)];
    static constexpr int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
    return Index(p.row + dr[side], p.col + dc[side]);
  }
  // Where a piece sits relative to the picture's first piece (row 0 is the top).
  P Offset(int i) const {
    const Piece& p = pieces_[size_t(i)];
    return {float(p.col) * cell_.x, -float(p.row) * cell_.y};
  }
  int Find(int i) {
    while (group_[size_t(i)] != i) i = group_[size_t(i)] = group_[size_t(group_[size_t(i)])];
    return i;
  }
  void Unite(int a, int b) { group_[size_t(Find(a))] = Find(b); }
  int GroupSize(int i) {
    int n = 0;
    for (size_t j = 0; j < pieces_.size(); ++j) n += Find(int(j)) == Find(i);
    return n;
  }
  bool NextToGroup(int i, int anchor) {
    for (int side = 0; side < 4; ++side)
      if (int j = Neighbour(i, side); j >= 0 && Find(j) == Find(anchor)) return true;
    return false;
  }
  Box Body(int i) const {
    const Piece& p = pieces_[size_t(i)];
    return {p.pos.x - p.half.x, p.pos.y - p.half.y, p.pos.x + p.half.x, p.pos.y + p.half.y};
  }
  bool OnScreenAndFree(P screen) const {
    if (screen.x < 8 || screen.y < 8 || screen.x > s_.width - 8 || screen.y > s_.height - 8)
      return false;
    for (const Box& b : buttons_)
      if (b.Grown(4).Contains(screen)) return false;
    return true;
  }
  // A point of the piece's body that a press takes it by: on the screen,
  // on no button, and under no piece drawn above it (the centre if it can).
  std::optional<P> PressPoint(int i) const {
    const Box body = Body(i);
    for (int k = 0; k < 25; ++k) {
      // The centre first, then a spiral of points over the inner body.
      const float fx = k == 0 ? 0.5f : 0.15f + 0.175f * float((k - 1) % 5);
      const float fy = k == 0 ? 0.5f : 0.15f + 0.175f * float((k - 1) / 5 % 5);
      const P w{body.x0 + (body.x1 - body.x0) * fx, body.y0 + (body.y1 - body.y0) * fy};
      bool covered = false;
      for (size_t j = 0; j < pieces_.size() && !covered; ++j)
        covered =
            int(j) != i && pieces_[j].order >= pieces_[size_t(i)].order && Body(int(j)).Contains(w);
      if (!covered && OnScreenAndFree(s_.ToScreen(w))) return w;
    }
    return std::nullopt;
  }
  // A place for a loose piece, clear of the picture and of every piece by
  // half a cell (so it joins nothing), on the screen and off the buttons.
  std::optional<P> FreeSlot() const {
    const P h = pieces_[0].half;
    const P lo = s_.ToWorld({0, 0}), hi = s_.ToWorld({float(s_.width), float(s_.height)});
    for (float y = lo.y + h.y * 1.6f; y < hi.y - h.y * 1.6f; y += cell_.y * 1.6f)
      for (float x = lo.x + h.x * 1.6f; x < hi.x - h.x * 1.6f; x += cell_.x * 1.6f) {
        const Box b = Box{x - h.x, y - h.y, x + h.x, y + h.y};
        if (b.Overlaps(picture_)) continue;
        bool clear = true;
        for (size_t j = 0; j < pieces_.size() && clear; ++j)
          clear = !Body(int(j)).Grown(cell_.x * 0.5f).Overlaps(b);
        const P corners[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}};
        for (const P& c : corners) clear = clear && OnScreenAndFree(s_.ToScreen(c));
        if (clear) return P{x, y};
      }
    return std::nullopt;
  }
  // Drags piece i (with its group) so that it ends at world `target`.
  bool DragPiece(Script& script, double t, int i, P target) {
    std::optional<P> grab = PressPoint(i);
    if (!grab) return false;
    const P delta = target - pieces_[size_t(i)].pos;
    const P to = s_.ToScreen(*grab + delta);
    if (!OnScreenAndFree(to)) return false;
    script.Drag(s_.ToScreen(*grab), to, t);
    ++top_;
    const int g = Find(i);
    for (size_t j = 0; j < pieces_.size(); ++j)
      if (Find(int(j)) == g) {
        pieces_[j].pos = pieces_[j].pos + delta;
        pieces_[j].order = top_;
      }
    return true;
  }

  const State& s_;
  std::vector<Piece> pieces_;
  std::vector<int> group_;
  std::vector<Box> buttons_;
  int cols_ = 0, rows_ = 0, top_ = 0;
  P cell_;
  P origin_;
  Box picture_;
};

int JoinedPieces(const State& s) {
  int n = 0;
  for (const Piece& p : s.pieces) n += p.joins[0] || p.joins[1] || p.joins[2] || p.joins[3];
  return n;
}

// ---- The tests ----

TEST_F(EndToEndTest, FreshInstallPlaysAPictureToTheEndAndGoesOnToTheNext) {
  Script script;

  // The start-up screen leads to the level grid.
  State s = Run(script, 3.0);
  ASSERT_EQ(s.scene, "Levels");

  std::optional<P> level = CentreOf(s, "Scroll/Grid/Level(Clone)");
  ASSERT_TRUE(level);
  script.Tap(*level, 3.0);
  s = Run(script, 3.6);
  EXPECT_EQ(s.Pref("Level"), 0);
  std::optional<P> easy = ButtonLabelled(s, "Easy");
  ASSERT_TRUE(easy);

  // The difficulty opens the game behind the loading indicator; the first
  // game shows the help over a paused board.
  script.Tap(*easy, 3.6);
  s = Run(script, 7.0);
  ASSERT_EQ(s.scene, "GAME");
  EXPECT_EQ(s.Pref("Complexity"), 0);
  ASSERT_TRUE(s.Active("GameCanvas/PanelHelp"));
  EXPECT_FALSE(s.Active("UI_PAUSE"));
  std::optional<P> closeHelp = CentreOf(s, "GameCanvas/PanelHelp/Card/CloseHelp");
  ASSERT_TRUE(closeHelp);
  script.Tap(*closeHelp, 7.0);

  // Solve: each round plans drags from the last dump; a replay shows where
  // the pieces really went and what joined.
  double t = 7.3;
  s = Run(script, t);
  EXPECT_FALSE(s.Active("GameCanvas/PanelHelp"));
  ASSERT_EQ(s.pieces.size(), 24u);
  EXPECT_EQ(JoinedPieces(s), 0);
  for (int round = 0; round < 6 && !s.isEnd; ++round) {
    Solver solver(s);
    const double end = solver.Plan(script, t, 40);
    ASSERT_GT(end, t) << "round " << round << ": no piece could be moved";
    t = end + 0.2;
    s = Run(script, t);
  }
  ASSERT_TRUE(s.isEnd) << JoinedPieces(s) << " of 24 pieces joined";
  EXPECT_EQ(JoinedPieces(s), 24);
  EXPECT_EQ(s.Pref("IsLoading"), 0);
  EXPECT_FALSE(s.Active("UI_PAUSE"));  // the end menu waits 3 s

  // The end menu: Next and the export, no Resume and no switches.
  s = Run(script, t + 3.3);
  ASSERT_TRUE(s.Active("UI_PAUSE"));
  EXPECT_TRUE(s.Active("UI_PAUSE/Card/Next"));
  EXPECT_TRUE(s.Active("UI_PAUSE/Card/SaveTexture"));
  EXPECT_TRUE(s.Active("UI_PAUSE/Card/Restart"));
  EXPECT_TRUE(s.Active("UI_PAUSE/Card/Back"));
  EXPECT_FALSE(s.Active("UI_PAUSE/Card/Resume"));
  EXPECT_FALSE(s.Active("UI_PAUSE/Card/Music"));
  EXPECT_FALSE(s.Active("UI_PAUSE/Card/Sound"));
  EXPECT_EQ(s.Pref("set_0_0"), 1);  // the star, recorded at completion

  std::optional<P> save = CentreOf(s, "UI_PAUSE/Card/SaveTexture");
  std::optional<P> next = CentreOf(s, "UI_PAUSE/Card/Next");
  ASSERT_TRUE(save && next);
  script.Tap(*save, t + 3.3);
  script.Tap(*next, t + 3.6);
  s = Run(script, t + 6.5);
  EXPECT_FALSE(ReadPlainFile(dir / "Pictures/DedevoZedoru/Snapfit/Level1.png").empty());

  // The next picture, fresh.
  EXPECT_EQ(s.scene, "GAME");
  EXPECT_EQ(s.Pref("Complexity"), 0);
  EXPECT_EQ(s.Pref("Level"), 1);
  EXPECT_FALSE(s.isEnd);
  EXPECT_EQ(s.pieces.size(), 24u);
  EXPECT_EQ(JoinedPieces(s), 0);
  EXPECT_FALSE(s.Active("UI_PAUSE"));
  EXPECT_FALSE(s.Active("LoadingCanvas/LOADING"));
  EXPECT_FALSE(s.Active("GameCanvas/PanelHelp"));  // the help comes once
}

TEST_F(EndToEndTest, GameLeftHalfwayResumesAtTheNextStart) {
  const std::vector<std::string> chosen = {"--scene", "GAME",         "--level",
                                           "0",       "--difficulty", "easy"};
  Script script;
  State s = Run(script, 1.0, chosen);
  ASSERT_EQ(s.scene, "GAME");
  std::optional<P> closeHelp = CentreOf(s, "GameCanvas/PanelHelp/Card/CloseHelp");
  ASSERT_TRUE(closeHelp);
  script.Tap(*closeHelp, 1.0);
  s = Run(script, 1.3, chosen);
  ASSERT_EQ(s.pieces.size(), 24u);

  // A few drags, some of them joins; the program then quits halfway.
  Solver solver(s);
  const double end = solver.Plan(script, 1.3, 14);
  ASSERT_GT(end, 1.3);
  const State left = Run(script, end + 0.5, chosen);
  const std::string data = lastData;
  ASSERT_FALSE(left.isEnd);
  ASSERT_GT(JoinedPieces(left), 0);
  EXPECT_EQ(left.Pref("IsLoading"), 1);

  // A plain start: the start-up screen opens the saved game.
  const State back = Run(Script{}, 3.0, {}, data);
  ASSERT_EQ(back.scene, "GAME");
  EXPECT_FALSE(back.Active("GameCanvas/PanelHelp"));
  ASSERT_EQ(back.pieces.size(), left.pieces.size());
  // The view may be fitted anew, so the pieces are compared where they lie
  // relative to the first piece.
  const P base0 = left.pieces[0].pos, base1 = back.pieces[0].pos;
  for (size_t i = 0; i < left.pieces.size(); ++i) {
    SCOPED_TRACE(left.pieces[i].name);
    EXPECT_EQ(back.pieces[i].name, left.pieces[i].name);
    const P a = left.pieces[i].pos - base0, b = back.pieces[i].pos - base1;
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(back.pieces[i].joins[k], left.pieces[i].joins[k]);
  }
}

TEST_F(EndToEndTest, ChosenCountLeftHalfwayResumesWithItsGridClockAndMoves) {
  const std::vector<std::string> chosen = {"--scene", "GAME", "--level", "0", "--pieces", "48"};
  Script script;
  State s = Run(script, 1.0, chosen);
  ASSERT_EQ(s.scene, "GAME");
  std::optional<P> closeHelp = CentreOf(s, "GameCanvas/PanelHelp/Card/CloseHelp");
  ASSERT_TRUE(closeHelp);
  script.Tap(*closeHelp, 1.0);
  s = Run(script, 1.3, chosen);
  // The bundled pictures are 4:3: 48 pieces are 8 x 6.
  ASSERT_EQ(s.pieces.size(), 48u);
  EXPECT_EQ(s.board["grid"], json::array({8, 6}));

  Solver solver(s);
  const double end = solver.Plan(script, 1.3, 6);
  ASSERT_GT(end, 1.3);
  const State left = Run(script, end + 0.5, chosen);
  const std::string data = lastData;
  ASSERT_FALSE(left.isEnd);
  const int moves = left.board["moves"].get<int>();
  const int ms = left.board["play_ms"].get<int>();
  EXPECT_GE(moves, 1);
  EXPECT_LE(moves, 6) << "at most one move a drag";
  EXPECT_GT(ms, 1000);
  EXPECT_EQ(left.Pref("Complexity"), -10);
  EXPECT_EQ(left.Pref("Pieces"), 48);
  const std::string saved = ReadPlainFile(data + "/GAME.xml");
  EXPECT_NE(saved.find("<compl>custom</compl>\n  <level>0</level>\n  <columns>8</columns>\n"
                       "  <rows>6</rows>\n"),
            std::string::npos);

  // A plain start opens the saved game: the same grid, the pieces where they
  // were, the clock and the moves going on from the saved figures.
  const State back = Run(Script{}, 3.0, {}, data);
  ASSERT_EQ(back.scene, "GAME");
  ASSERT_EQ(back.pieces.size(), left.pieces.size());
  EXPECT_EQ(back.board["grid"], json::array({8, 6}));
  EXPECT_EQ(back.board["moves"].get<int>(), moves);
  EXPECT_GE(back.board["play_ms"].get<int>(), ms);
  const P base0 = left.pieces[0].pos, base1 = back.pieces[0].pos;
  for (size_t i = 0; i < left.pieces.size(); ++i) {
    const P a = left.pieces[i].pos - base0, b = back.pieces[i].pos - base1;
    EXPECT_NEAR(a.x, b.x, 1e-3f) << left.pieces[i].name;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << left.pieces[i].name;
  }
}

TEST_F(EndToEndTest, DroppedPhotoPlaysAsFiveHundredPiecesAndResumes) {
  const std::string first = dir / "first.jpg", second = dir / "my-dog.jpg";
  WritePlainFile(first, test::RedBlueJpeg(1200, 900));
  WritePlainFile(second, test::RedBlueJpeg(1600, 1200));
  Script drops;
  drops.Drop(first, 2.5);
  drops.Drop(second, 2.6);
  const State menu = Run(drops, 3.5);
  const std::string data = lastData;
  ASSERT_EQ(menu.scene, "Levels");
  int tiles = 0;
  bool named = false;
  for (const UiElement& e : menu.ui) {
    if (e.path == "Canvas/Scroll/Grid/Level(Clone)") ++tiles;
    named = named || (e.path == "Canvas/Scroll/Grid/Level(Clone)/Caption" && e.text == "my-dog");
  }
  EXPECT_EQ(tiles, 12) << "ten bundled pictures and the two dropped ones";
  EXPECT_TRUE(named);

  // The second one as 500 pieces: 26 x 19 for its 4:3 shape.
  const std::vector<std::string> chosen = {"--scene", "GAME", "--level", "11", "--pieces", "500"};
  Script script;
  State s = Run(script, 1.0, chosen, data);
  ASSERT_EQ(s.scene, "GAME");
  EXPECT_EQ(s.board["grid"], json::array({26, 19}));
  ASSERT_EQ(s.pieces.size(), 494u);
  std::optional<P> closeHelp = CentreOf(s, "GameCanvas/PanelHelp/Card/CloseHelp");
  ASSERT_TRUE(closeHelp);
  script.Tap(*closeHelp, 1.0);
  s = Run(script, 1.3, chosen, data);
  Solver solver(s);
  const double end = solver.Plan(script, 1.3, 4);
  const State left = Run(script, end + 0.5, chosen, data);
  ASSERT_EQ(left.pieces.size(), 494u);
  EXPECT_GE(left.board["moves"].get<int>(), 1);
  const std::string saved = ReadPlainFile(data + "/GAME.xml");
  EXPECT_NE(saved.find("<level>11</level>\n  <picture>"), std::string::npos);

  // The original files may go: the game plays its own copies.
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  const State back = Run(Script{}, 3.0, {}, data);
  ASSERT_EQ(back.scene, "GAME");
  ASSERT_EQ(back.pieces.size(), left.pieces.size());
  EXPECT_EQ(back.board["moves"], left.board["moves"]);
  const P base0 = left.pieces[0].pos, base1 = back.pieces[0].pos;
  for (size_t i = 0; i < left.pieces.size(); ++i) {
    const P a = left.pieces[i].pos - base0, b = back.pieces[i].pos - base1;
    ASSERT_NEAR(a.x, b.x, 1e-3f) << left.pieces[i].name;
    ASSERT_NEAR(a.y, b.y, 1e-3f) << left.pieces[i].name;
  }
}

TEST_F(EndToEndTest, ATypedPuzzleCodeOpensTheGameItsCodeGives) {
  PuzzleCode::Puzzle p;
  p.bundled = PuzzleCode::BundledIdOf("cincinnati-bridge");
  p.columns = 9;
  p.rows = 6;
  p.rotation = true;
  p.style = 1;
  p.seed = 4242;
  const std::string code = PuzzleCode::Encode(p);
  std::string typed;
  for (char c : code)
    if (c != '-') typed += char(std::tolower(static_cast<unsigned char>(c)));

  // The game the code gives, from the command line.
  Run(Script{}, 3.0, {"--puzzle", code});
  const std::string given = ReadPlainFile(lastData + "/GAME.xml");
  ASSERT_FALSE(given.empty());

  // The same code typed in the menu's panel on a fresh install.
  Script script;
  State s = Run(script, 3.0);
  ASSERT_EQ(s.scene, "Levels");
  std::optional<P> open = CentreOf(s, "Canvas/TopBar/OpenCode");
  ASSERT_TRUE(open);
  script.Tap(*open, 3.0);
  script.Type(typed, 3.3);
  script.Key("enter", 3.4);
  s = Run(script, 7.0);
  ASSERT_EQ(s.scene, "GAME");
  EXPECT_EQ(s.Pref("Level"), 2);
  EXPECT_EQ(s.board["grid"], json::array({9, 6}));
  EXPECT_EQ(ReadPlainFile(lastData + "/GAME.xml"), given);
}

}  // namespace
}  // namespace snapfit::apptest
