#include "game/GAME.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/PlayButtonSound.h"
#include "board/KeptGames.h"
#include "board/Puzzle_Field.h"
#include "game/LightSweep.h"
#include "game/PinchZoom.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/Sprite.h"
#include "platform/services/Ads.h"
#include "platform/services/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

// The scene the game goes back to when the stored choice cannot be played.
constexpr const char* kMenuScene = "Levels";
// The most cells the closest view is high (a 10,000-piece board of a common
// shape keeps the zoom controller's own limit).
constexpr float kClosestViewCells = 46;

}  // namespace

GAME* GAME::Instance() {
  return LookupInstance(game, "Error GAME script class not found in scene ");
}

void GAME::Awake() {
  settings = Settings::Instance();
  if (!settings) return;  // Instance has logged the missing settings component
  const int c = static_cast<int>(settings->GetComplexity());
  const int l = settings->GetLevel();

  // A stored choice outside the content lists (none chosen, or a store
  // written for other content) cannot be played. No board is built; the
  // choice and the resume flag are cleared, as leaving the game by Back
  // does, and the menu is loaded at first activity.
  const bool cOk = settings->HasComplexity(c);
  const bool lOk = settings->HasLevelIndex(l);
  if (!cOk || !lOk) {
    std::string what;
    if (!cOk)
      what = "difficulty " + std::to_string(c) + " is outside the " +
             std::to_string(settings->SizeFieldComplexity.size()) + " grid sizes";
    if (!lOk)
      what += (what.empty() ? "" : " and ") + std::string("level ") + std::to_string(l) +
              " is outside the " + std::to_string(settings->SpriteLevels.size()) + " pictures";
    Log::Error("GAME - the stored " + what +
               "; no board is built, the choice is cleared and the game returns to the menu \"" +
               kMenuScene + "\"");
    settings->SetLoading(false);
    settings->SetComplexity(Complexity::none);
    settings->SetLevel(-1);
    back_to_menu = true;
    return;
  }

  if (const auto& sprite = settings->SpriteLevels[size_t(l)]; sprite && sprite->standIn()) {
    // Only its preview is here: the fetch failed (the network went while
    // the scene loaded). A board cut from the preview would be a blurred
    // picture of other pieces; the choice and any saved game stay for later.
    Log::Error("GAME - the picture of level " + std::to_string(l) + " (" + sprite->source() +
               ") is not on this device; no board is built and the game returns to the menu \"" +
               kMenuScene + "\"");
    back_to_menu = true;
    return;
  }

  // The board resumes the chosen game when one is kept; no other game in
  // progress is lost to it.
  KeptGames::Open(*settings);

  SceneObject* copy = Instantiate(PuzzleField, nullptr);
  if (!copy) return;
  copy->transform().SetPosition({0, 0, 0});
  puzzle_Field = copy->GetComponent<Puzzle_Field>();
  if (Puzzle_Field* board = puzzle_Field.get()) {
    // The picture first: a larger copy that cannot be read leaves the grid
    // of the stored copy.
    board->Sp = settings->BoardPicture(Complexity(c), l, /*handOver=*/true);
    board->SizeField = settings->SizeFieldOf(Complexity(c), l);
    board->TopBar = TopBar;
    board->BottomBar = BottomBar;
    board->TrayArea = TrayArea;
    board->TraySlots = TraySlots;
    board->OnJoined = [self = Ref<GAME>(this)](int) {
      if (GAME* g = self.get()) g->OnJoined();
    };
  }
  if (PinchZoom* zoom = PinchZoom::Instance()) {
    zoom->scrollPanel = copy;
    zoom->KeepOut = TrayArea;
    // The closest view shows at least a fine grid's pieces as large as the
    // closest view shows those of 10,000 pieces: at most 46 cells high, so
    // that 50,000 pieces can be zoomed to a size a finger takes.
    if (const Puzzle_Field* board = puzzle_Field.get(); board && board->Sp &&
                                                         board->SizeField.x > 0 &&
                                                         board->SizeField.y > 0) {
      const Vec2 world = board->Sp->bounds().size();
      const float cell = std::min(world.x / board->SizeField.x, world.y / board->SizeField.y);
      zoom->minScale = std::min(zoom->minScale, kClosestViewCells / 2 * cell);
    }
    if (Puzzle_Field* board = puzzle_Field.get()) {
      board->MinViewSize = zoom->minScale;
      board->MaxViewSize = zoom->maxScale;
    }
  }
}

void GAME::Start() {
  if (back_to_menu) {
    // Loaded from a frame, so the switch happens at the end of this frame.
    Engine::Current().LoadScene(kMenuScene);
    return;
  }
  pinchZoom = PinchZoom::Instance();
  sounds = PlayButtonSound::Instance();
  StartCam();
}

void GAME::StartCam() {
  PinchZoom* zoom = pinchZoom.get();
  Puzzle_Field* board = puzzle_Field.get();
  if (!zoom || !board) return;
  // A new board: the area its pieces were scattered over, between the bars.
  Vec2 min, max;
  if (board->GetStartView(min, max))
    zoom->ResetPositionIn(min.x, min.y, max.x, max.y, board->PlayRect());
  else if (const float size = board->GetRestoredViewSize(); size > 0)
    zoom->SetZoom(size);  // a resumed board: the view it was left with
  else
    ResetCam();
}

void GAME::OnJoined() {
  if (HasEnd()) {
    MarkFinish();
    return;
  }
  if (PlayButtonSound* p = sounds.get()) p->PlaySnap();
  Haptics::Vibrate(SnapVibrateMs);
}

void GAME::MarkFinish() {
  Puzzle_Field* board = puzzle_Field.get();
  if (finish_marked || !board) return;
  finish_marked = true;
  // The whole picture in view: fitted below the top bar (the aid bar at the
  // bottom hides once the picture is finished).
  const float W = float(Screen::width()), H = float(Screen::height());
  const SceneObject* bar = TopBar.get();
  // An even number of whole pixels high, so the centre falls on a pixel
  // corner and a picture shown pixel for pixel stays sharp.
  const float top = bar ? 2 * std::floor(std::clamp(UiScreenRectOf(*bar).y, 0.0f, H) / 2) : H;
  if (top > 0 && top < H)
    FitViewIn({0, 0, W, top});
  else
    ResetCam();
  if (LightSweep* sweep = Sweep.get()) sweep->Play(board->GetMinPos(), board->GetMaxPos());
  if (PlayButtonSound* p = sounds.get()) p->PlayFinish();
  Haptics::Vibrate(FinishVibrateMs);
}

void GAME::ResetCam() {
  PinchZoom* zoom = pinchZoom.get();
  Puzzle_Field* board = puzzle_Field.get();
  if (!zoom || !board) return;
  const Vec2 min = board->GetMinPos();
  const Vec2 max = board->GetMaxPos();
  zoom->ResetPosition(min.x, min.y, max.x, max.y);
}

void GAME::FitViewIn(Rect area, float seconds) {
  PinchZoom* zoom = pinchZoom.get();
  Puzzle_Field* board = puzzle_Field.get();
  if (!zoom || !board) return;
  const Vec2 min = board->GetMinPos();
  const Vec2 max = board->GetMaxPos();
  zoom->GlideIn(min.x, min.y, max.x, max.y, area, seconds);
}

void GAME::FixedUpdate() {
  if (is_first) {
    StartCam();
    is_first = false;
  }
  Puzzle_Field* board = puzzle_Field.get();
  if (!is_end_go && board && board->HasEnd()) {
    // Marked already when the finishing move's joins came in (the frame it
    // ended); a board complete without a move (a single piece) is marked here.
    MarkFinish();
    Settings* s = settings.get();
    if (s) KeptGames::DropChosen(*s);  // nothing left to go on with
    if (const std::string& why = board->NoRecordReason(); !why.empty()) {
      // Records come from play only.
      Log::Info("GAME - the finished game earns no star and no best: " + why);
    } else if (s) {
      s->SaveScores();
      // The time and moves of this game, and the bests of its picture and
      // size with it.
      score = {board->GetPlayMilliseconds(), board->GetMoves()};
      best = s->SaveResult(s->GetLevel(), GetGrid(), score, board->Challenge);
      daily_ = s->RecordDaily(s->GetLevel(), GetGrid(), uint32_t(board->GetCutSeed()), score.ms);
      has_score = true;
    }
    is_end_go = true;
    Ads::ShowInterstitial();
    Log::Info("ads");
  }
  PinchZoom* zoom = pinchZoom.get();
  if (zoom && board) {
    // A held group stops only the one-finger and mouse pan: a second finger
    // lets the group go and the two fingers move the view at once.
    zoom->SetPause(board->GetPause() || board->HasEnd());
    zoom->SetHeld(board->Get_is_move_puzzle());
    zoom->SetMove(IsMove);
  }
  if (board) board->SetMove(IsMove);
}

void GAME::KeepGame() {
  Puzzle_Field* board = puzzle_Field.get();
  Settings* s = settings.get();
  if (!board || !s || board->HasEnd()) return;
  // A game with nothing done is not worth a place among the kept ones.
  if (board->GetMoves() == 0) {
    KeptGames::DropChosen(*s);
    return;
  }
  board->SaveNow();
  KeptGames::Keep(*s);
}

void GAME::DropGame() {
  if (Settings* s = settings.get()) KeptGames::DropChosen(*s);
}

int GAME::GetMoves() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->GetMoves() : 0;
}

void GAME::SetPause(bool b) {
  if (Puzzle_Field* board = puzzle_Field.get()) board->SetPause(b);
}

bool GAME::HasEnd() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->HasEnd();
}

Grid GAME::GetGrid() const {
  Puzzle_Field* board = puzzle_Field.get();
  if (!board) return {};
  return {int(board->SizeField.x), int(board->SizeField.y)};
}

bool GAME::GetScore(Settings::Score& last, Settings::Score& bestSoFar) const {
  if (!has_score) return false;
  last = score;
  bestSoFar = best;
  return true;
}

bool GAME::GetPause() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->GetPause();
}

bool GAME::Undo() {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->Undo();
}

bool GAME::TraysOpen() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->GetTrays().Open();
}

void GAME::SetTraysOpen(bool open) {
  if (Puzzle_Field* board = puzzle_Field.get()) board->SetTraysOpen(open);
}

int GAME::CurrentTray() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->GetTrays().Current() : 0;
}

void GAME::ShowTray(int tray) {
  if (Puzzle_Field* board = puzzle_Field.get()) board->ShowTray(tray);
}

int GAME::TrayPieceCount(int tray) const {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? int(board->GetTrays().Pieces(tray).size()) : 0;
}

std::string GAME::TrayName(int tray) const {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->GetTrays().Name(tray) : std::string();
}

void GAME::SetTrayName(int tray, std::string name) {
  if (Puzzle_Field* board = puzzle_Field.get()) board->SetTrayName(tray, std::move(name));
}

int GAME::EdgesToTray() {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->EdgesToTray() : 0;
}

bool GAME::SortTray() {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->SortTrayByColour();
}

bool GAME::CanUndo() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->CanUndo();
}

void GAME::SetPreview(bool on) {
  if (Puzzle_Field* board = puzzle_Field.get()) board->SetPreview(on);
}

bool GAME::GetPreview() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board && board->GetPreview();
}

int GAME::GatherEdges(Vec2* extentMin, Vec2* extentMax) {
  Puzzle_Field* board = puzzle_Field.get();
  if (!board) return 0;
  Sprite::Bounds extent{};
  const int moved = board->GatherEdges(&extent);
  if (extentMin) *extentMin = extent.min;
  if (extentMax) *extentMax = extent.max;
  return moved;
}

void GAME::FitView(Vec2 min, Vec2 max) {
  if (PinchZoom* zoom = pinchZoom.get()) zoom->ResetPosition(min.x, min.y, max.x, max.y);
}

int GAME::FindPieces(Vec2 viewMin, Vec2 viewMax) {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->FindPieces(viewMin, viewMax) : 0;
}

int GAME::GetPlaced() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->GetPlaced() : 0;
}

int GAME::GetPieceCount() const {
  Puzzle_Field* board = puzzle_Field.get();
  return board ? board->GetPieceCount() : 0;
}

int GAME::GetChallenge() const {
  const Puzzle_Field* board = puzzle_Field.get();
  return board ? board->Challenge : 0;
}

std::string GAME::PuzzleCodeText() {
  const Puzzle_Field* board = puzzle_Field.get();
  Settings* s = settings.get();
  if (!board || !s) return {};
  PuzzleCode::Puzzle puzzle;
  const Grid grid{int(board->SizeField.x), int(board->SizeField.y)};
  if (!s->PuzzleOf(s->GetLevel(), grid, int(board->Style), uint32_t(board->GetCutSeed()), puzzle))
    return {};
  return PuzzleCode::Encode(puzzle);
}

}  // namespace snapfit
