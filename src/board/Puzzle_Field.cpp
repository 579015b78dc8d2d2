#include "board/Puzzle_Field.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "board/BoardDump.h"
#include "board/PieceColour.h"
#include "board/PieceCut.h"
#include "board/PressInput.h"
#include "board/TextureOps.h"
#include "board/TraySave.h"
#include "content/PictureCache.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/input/Input.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "settings/Settings.h"

// The board's extent and layout arithmetic is single precision as written:
// keep every product and sum a separately rounded operation.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace snapfit {

// ---- Texture operations ------------------------------------------------------

std::vector<Color> Puzzle_Field::RotateTexture(const std::vector<Color>& original,
                                               bool clockwise) const {
  return TextureOps::RotateTexture(original, Mask ? Mask->texture().get() : nullptr, clockwise);
}

std::shared_ptr<Texture> Puzzle_Field::ResizeTexture(const std::shared_ptr<Texture>& pSource,
                                                     float _whidh, float _height) {
  return TextureOps::ResizeTexture(pSource, _whidh, _height);
}

std::shared_ptr<Texture> Puzzle_Field::GetBlackTextrure2D(int32_t _whidh, int32_t _height,
                                                          bool _clear) {
  return TextureOps::GetBlackTextrure2D(_whidh, _height, _clear);
}

std::shared_ptr<Texture> Puzzle_Field::AddMask(const std::shared_ptr<Texture>& original,
                                               const std::shared_ptr<Texture>& mask, int32_t x,
                                               int32_t y) {
  return TextureOps::AddMask(original, mask, x, y);
}

// ---- The cut ---------------------------------------------------------------------

void Puzzle_Field::PrepareCut(const Sprite& picture, Vec2 grid, const Sprite& mask,
                              const CutStyle& style) {
  PieceCut::PrepareCut(picture, grid, mask, style);
}

std::function<float()> Puzzle_Field::PrepareCutInParts(const Sprite& picture, Vec2 grid,
                                                       const Sprite& mask, const CutStyle& style) {
  return PieceCut::PrepareCutInParts(picture, grid, mask, style);
}

// What a board's first activity leaves to its later steps: the cut's
// pieces still to be made, and those made and not started yet.
struct Puzzle_Field::Making {
  PieceCut::Result cut;
  size_t made = 0;     // of cut.pieces
  size_t started = 0;  // of the board's pieces
  bool turns = false;
  bool resume = false;   // the first activity found a game to resume
  bool stepped = false;  // the pieces start in steps of their own (held until then)
  bool restored = false;  // RestorePlay has run
};

namespace {

// True once `seconds` have gone since `from`.
bool Spent(std::chrono::steady_clock::time_point from, double seconds) {
  return std::chrono::steady_clock::now() - from >= std::chrono::duration<double>(seconds);
}

}  // namespace

void Puzzle_Field::CutField() {
  NotMove();
  sr_puzzles = {};
  held_.clear();
  stale_->clear();
  fullStep_ = true;
  openPiece_ = 0;
  making_ = std::make_shared<Making>();
  if (!Sp || !Sp->texture() || !Mask || !Mask->texture() || !PuzzleObj) {
    Log::Error("Puzzle_Field - the board \"" + gameObject().name() +
               "\" lacks its picture, tab mask or piece template; no pieces are cut");
    return;
  }
  // The pieces are scattered for this screen, clear of the bars.
  const PieceCut::Room room{float(std::max(Screen::width(), 1)),
                            float(std::max(Screen::height(), 1)), PlayRect(), MinViewSize,
                            MaxViewSize};
  making_->turns = settings && settings->GetPovorot();
  making_->cut =
      PieceCut::Cut(*Sp, SizeField, *Mask, CutStyle::Of(Style), cut_, making_->turns, room);
  max_sort = making_->cut.orders;
  scatter_ = making_->cut.scatter;
  startArea_ = making_->cut.area;
  sr_puzzles.reserve(making_->cut.pieces.size());
}

bool Puzzle_Field::MakePieces(double seconds) {
  Making* m = making_.get();
  if (!m) return true;
  const auto from = std::chrono::steady_clock::now();
  const int nx = int(SizeField.x);  // trunc
  std::vector<PieceCut::Piece>& pieces = m->cut.pieces;
  while (m->made < pieces.size()) {
    PieceCut::Piece& p = pieces[m->made++];
    SceneObject* copy = Instantiate(PuzzleObj, &gameObject());
    copy->SetName(copy->name() + "_" + std::to_string(p.row) + "_" + std::to_string(p.column));
    copy->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    if (m->turns) copy->transform().RotateZ(-90.0f * float(p.quarterTurns));
    Puzzle_obj* po = copy->GetComponent<Puzzle_obj>();
    SpriteRenderer* sr = copy->GetComponent<SpriteRenderer>();
    if (!po || !sr) {
      Log::Error("Puzzle_Field - the piece template \"" + PuzzleObj->name +
                 "\" has no Puzzle_obj or no sprite renderer on its root; the cut stops");
      Destroy(copy);
      m->made = pieces.size();
      break;
    }
    // Held (hidden) from its first activity until the board has restored
    // the game (StartPieces): a piece starts after that, as in a load of one
    // frame.
    if (m->stepped) copy->SetActive(false);
    const size_t n = sr_puzzles.size();
    Puzzle_obj* above = p.row >= 1 ? sr_puzzles[n - size_t(nx)].po.get() : nullptr;
    Puzzle_obj* before = p.column >= 1 ? sr_puzzles[n - 1].po.get() : nullptr;
    po->PzTop = above;
    if (above) above->PzBottom = po;
    po->PzLeft = before;
    if (before) before->PzRight = po;
    // The drawn order goes to the tabs too: a knob left at the template's
    // order would hide under the neighbouring body.
    if (p.order >= 0) po->SetOwnOrder(p.order);
    po->Sp = std::move(p.Sp);
    po->Alpha = std::move(p.Alpha);
    po->SpTopOut = std::move(p.SpTopOut);
    po->AlphaTopOut = std::move(p.AlphaTopOut);
    po->SpBottomOut = std::move(p.SpBottomOut);
    po->AlphaBottomOut = std::move(p.AlphaBottomOut);
    po->SpLeftOut = std::move(p.SpLeftOut);
    po->AlphaLeftOut = std::move(p.AlphaLeftOut);
    po->SpRightOut = std::move(p.SpRightOut);
    po->AlphaRightOut = std::move(p.AlphaRightOut);
    po->SpShade = std::move(p.SpShade);
    po->AlphaShade = std::move(p.AlphaShade);
    po->ReportStaleTo(stale_);
    sr_puzzles.push_back({sr, po, copy});
    if (Spent(from, seconds)) break;
  }
  if (m->made < pieces.size()) return false;
  pieces = {};  // what is left of the pieces' data has gone to them
  return true;
}

void Puzzle_Field::QueuePixelWrites() {
  Making* m = making_.get();
  if (!m) return;
  // The pixels before the board is first drawn: here and now on the
  // desktop, a part a frame in the page, after the pieces are made. Only the
  // pixels wait; a template that made no piece wants none.
  Engine& engine = Engine::Current();
  for (std::function<void()>& write : m->cut.pixelWrites)
    engine.FinishBeforeDraw([board = Ref<Puzzle_Field>(this), write = std::move(write)] {
      if (const Puzzle_Field* b = board.get(); b && !b->sr_puzzles.empty()) write();
    });
  m->cut.pixelWrites.clear();
  // Then each piece's colour key, and the pictures the game does not draw
  // leave the CPU.
  engine.FinishBeforeDraw([board = Ref<Puzzle_Field>(this)] {
    Puzzle_Field* f = board.get();
    if (!f) return;
    f->colourKeys_.assign(f->sr_puzzles.size(), 0.0f);
    for (size_t i = 0; i < f->sr_puzzles.size(); ++i)
      if (const Puzzle_obj* po = f->sr_puzzles[i].po.get())
        f->colourKeys_[i] = ColourOrder(MeanColour(*po));
    // Cut: the game only draws its picture and background from now on.
    std::vector<const Texture*> drawn{f->Sp ? f->Sp->texture().get() : nullptr,
                                      f->Mask ? f->Mask->texture().get() : nullptr};
    if (Settings* s = f->settings.get()) {
      const int b = s->GetBackgr();
      if (b >= 0 && b < int(s->SpriteBackgrounds.size()) && s->SpriteBackgrounds[size_t(b)])
        drawn.push_back(s->SpriteBackgrounds[size_t(b)]->texture().get());
    }
    PictureCache::KeepOnlyOnTheGpu(drawn);
  });
}

void Puzzle_Field::CreateField() {
  CutField();
  while (!MakePieces(std::numeric_limits<double>::infinity())) {
  }
  QueuePixelWrites();
}

bool Puzzle_Field::StartPieces(double seconds) {
  Making* m = making_.get();
  if (!m) return true;
  if (m->stepped) {
    const auto from = std::chrono::steady_clock::now();
    std::vector<Component*> piece;
    while (m->started < sr_puzzles.size()) {
      if (SceneObject* go = sr_puzzles[m->started++].go.get()) {
        go->SetActive(true);
        piece.clear();
        go->GetComponentsInChildren(piece);
        Engine::Current().StartNow(piece);
      }
      if (Spent(from, seconds)) break;
    }
    if (m->started < sr_puzzles.size()) return false;
  }
  const bool stepped = m->stepped;
  making_.reset();
  if (stepped && OnLoaded) OnLoaded();
  return true;
}

void Puzzle_Field::FinishLoad() {
  if (!making_) return;
  const double all = std::numeric_limits<double>::infinity();
  MakePieces(all);
  if (!making_->restored) RestorePlay();
  StartPieces(all);
}

// ---- Set-up, frame tick, draw order ----------------------------------------------

void Puzzle_Field::Awake() {
  RegisterBoardDumpSections();
  // The preview draws in a layer of its own between the background and the
  // pieces; the latest board replaces the collector of the one before.
  RegisterDrawCollector("board_preview",
                        [board = Ref<Puzzle_Field>(this)](CameraView&, std::vector<DrawItem>& world,
                                                          std::vector<ScreenItem>&) {
                          if (const Puzzle_Field* b = board.get()) b->CollectPreview(world);
                        });
  RegisterDrawCollector("board_trays",
                        [board = Ref<Puzzle_Field>(this)](CameraView&, std::vector<DrawItem>& world,
                                                          std::vector<ScreenItem>&) {
                          if (const Puzzle_Field* b = board.get()) b->CollectTrays(world);
                        });
}

void Puzzle_Field::Start() {
  settings = Settings::Instance();
  const bool resume = settings && settings->GetLoading();
  // A resumed game is cut again from the seed kept with it, so every piece
  // gets back the tabs and hollows it had; a new game draws a fresh seed
  // from the engine's generator.
  // A puzzle code's new game is cut from the code's seed.
  bool fromCode = false;
  if (resume && settings->HasCutSeed())
    cutSeed_ = settings->GetCutSeed();
  else if (settings && !resume && settings->TakeCodeSeed(cutSeed_))
    fromCode = true;
  else
    cutSeed_ = int32_t(Engine::Current().random().NextU32());
  // A new board says whether a code cut it: the kept games keep such a game apart.
  if (settings && !resume) settings->SetGameCode(fromCode);
  cut_.Seed(uint64_t(uint32_t(cutSeed_)));
  if (settings) {
    Style = CutStyle::Of(settings->GetBoardCutStyle()).id();
    Challenge = settings->GetBoardChallenge();
  }
  CutField();
  making_->resume = resume;
  // Where a scene loads in steps (the page), the pieces are made, the game
  // restored and the pieces started a part a frame, in that order, before the
  // board is first drawn; it takes no press until then. Elsewhere each of
  // these runs to its end here and the pieces start in this frame's start
  // step, as objects made in a first activity do.
  Engine& engine = Engine::Current();
  const bool stepped = Engine::steppedPreloads();
  making_->stepped = stepped;
  auto part = [board = Ref<Puzzle_Field>(this), budget = engine.preloadStepBudget()](
                  bool (Puzzle_Field::*work)(double)) {
    return [board, budget, work]() -> PreloadStep::Result {
      Puzzle_Field* b = board.get();
      return !b || (b->*work)(budget) ? PreloadStep::Done() : PreloadStep::Pending();
    };
  };
  engine.FinishBeforeDraw(part(&Puzzle_Field::MakePieces));
  QueuePixelWrites();
  engine.FinishBeforeDraw([board = Ref<Puzzle_Field>(this)] {
    if (Puzzle_Field* b = board.get(); b && b->making_ && !b->making_->restored) b->RestorePlay();
  });
  engine.FinishBeforeDraw(part(&Puzzle_Field::StartPieces));
  // The set-up's save is on disk before the first move: here, or in the
  // page in frames of its own before the board is first drawn, its text
  // built a part a frame where no thread builds it (a pause before then
  // saves as ever, the board first made whole).
  if (!stepped || !BackgroundWriter::Global().synchronous()) {
    engine.FinishBeforeDraw([board = Ref<Puzzle_Field>(this)] {
      if (Puzzle_Field* b = board.get()) {
        b->SaveGAME();
        b->FinishSaves();
      }
    });
    return;
  }
  engine.FinishBeforeDraw([board = Ref<Puzzle_Field>(this), budget = engine.preloadStepBudget(),
                           parts = std::function<bool(double)>()]() mutable -> PreloadStep::Result {
    Puzzle_Field* b = board.get();
    if (!b) return PreloadStep::Done();
    if (!parts) parts = b->save_.WriteInParts(*b, b->settings.get());
    if (!parts(budget)) return PreloadStep::Pending();
    b->CollectSaves();
    b->FinishSaves();
    return PreloadStep::Done();
  });
}

void Puzzle_Field::RestorePlay() {
  const bool resume = making_ && making_->resume;
  if (making_) making_->restored = true;
  trays_.Reset(GetPieceCount());
  save_.BindTrays(&trays_);
  if (resume) LoadGAME();
  UpdMinMaxPos();
  aids_.Rebuild(sr_puzzles, Columns());
  if (restored_) CheckRestoredPlay();
  save_.ReadUndo(history_, GetPieceCount(), settings.get(), transform().position());
  if (resume && save_.ReadTrays(trays_, GetPieceCount(), settings.get())) SyncStowed();
}

void Puzzle_Field::Update() {
  // The clock runs while the picture is unfinished and the game not paused,
  // in move mode too: panning is part of solving.
  if (!IsPause && !IsEnd) playSeconds_ += double(Time::deltaTime());
  StepPartSave();
  CollectSaves();
  // A board still being made takes no press.
  if (IsPause || making_) return;
  PressInput in = PressInput::Read();
  // A second finger lets the held group go where it is, joins tested as at
  // any let-go: the two fingers then pan and zoom the view.
  if (in.twoFingers && is_move_puzzle) in.released = true;
  // The strip has its own presses (a scroll, a piece taken out, a tap).
  PlaceStrip();
  TrayInput(in);
  // Pieces are taken only while the move mode allows it and the picture is
  // unfinished; a group already taken is still held and let go.
  if (IsMove && !IsEnd && in.pressed) TakeAt(in);
  if (IsMove && !IsEnd && in.released && is_move_puzzle) DropIntoTray(in);
  MovePieces(in);
  if (!IsMove) return;
  if (!IsEnd) {
    // A cancelled gesture lets the taken group go where it is: saved as a release.
    const bool released = in.released || in.cancelled;
    if (released && history_.Pending() && !endMoveScheduled_) {
      endMoveScheduled_ = true;
      StartRoutine(EndMoveAfterTicks());
    }
    // Saved once every release of this frame is handled, after every frame tick.
    if (released && !saveScheduled_) {
      saveScheduled_ = true;
      StartRoutine(SaveAfterTicks());
    }
  }
  UpdHasEnd();
}

void Puzzle_Field::TakeAt(const PressInput& in) {
  Camera* camera = Camera::main();
  if (!camera) return;
  const Vec3 point = camera->ScreenToWorldPoint({in.pressAt.x, in.pressAt.y, 0});
  for (const ListPuzzle& lp : sr_puzzles)
    if (Puzzle_obj* po = lp.po.get(); po && po->Upd(point)) AddMovePuzzle(&po->gameObject());
  // On touch a press near a piece, with none under it, takes the nearest.
  if (in.pressFinger >= 0 && sel_puzzles.empty() && Screen::height() > 0) {
    const float worldPerPixel = 2.0f * camera->orthographicSize / float(Screen::height());
    if (Puzzle_obj* near = PlayAids::Nearest(sr_puzzles, point, MarginPixels() * worldPerPixel)) {
      near->SetDeltaMouse(point);
      AddMovePuzzle(&near->gameObject());
    }
  }
  // The hit piece drawn on top; ties keep the earlier hit.
  Puzzle_obj* taken = nullptr;
  int takenOrder = 0;
  for (const Ref<Puzzle_obj>& hit : sel_puzzles) {
    Puzzle_obj* po = hit.get();
    SpriteRenderer* body = po ? po->SR.get() : nullptr;
    if (!body) continue;
    if (!taken || body->sortingOrder() > takenOrder) {
      taken = po;
      takenOrder = body->sortingOrder();
    }
  }
  if (!taken) return;
  // The move begins: an unfinished one (its release never reached the
  // board) ends first.
  if (history_.Pending()) EndMove();
  history_.Begin(sr_puzzles);
  liftFinger_ = in.pressFinger;
  liftFrom_ = in.pressAt;
  liftReach_ = 0;
  UpdateSort(&taken->gameObject());
  TakeGroup(taken);
  ++moves_;
}

void Puzzle_Field::TakeGroup(Puzzle_obj* po) {
  po->SetMove();
  fullStep_ = true;
}

void Puzzle_Field::MovePieces(const PressInput& in) {
  // Where the taken group is held: on touch drawn (and let go) above the
  // finger that took it, so the finger does not cover it.
  Vec3 held{};
  const Vec3* point = nullptr;
  if (Camera* camera = Camera::main()) {
    Vec2 screen = in.pointer;
    if (in.pointerFinger >= 0 && in.pointerFinger == liftFinger_)
      liftReach_ = std::max(liftReach_, Vec2::Distance(in.pointer, liftFrom_));
    if (in.pointerFinger >= 0) screen.y += TouchLift(in.pointerFinger);
    held = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    point = &held;
  }
  bool letGo = false, turned = false;
  const uint64_t sprites = Sprite::changeCount();
  if (in.pressed || in.cancelled || in.released || fullStep_ || sprites != spritesSeen_) {
    fullStep_ = false;
    spritesSeen_ = sprites;
    held_.clear();
    for (const ListPuzzle& lp : sr_puzzles) {
      Puzzle_obj* po = lp.po.get();
      if (!po) continue;
      if (in.pressed) po->OnPress();
      if (in.cancelled && po->Cancel()) letGo = true;
      if (in.released && po->Release()) letGo = true;
      if (po->Follow(point)) turned = true;
      po->RefreshPoints();
      if (po->GetIsDown()) held_.emplace_back(po);
    }
    // A piece a later one's release moved (a joined neighbour set upright)
    // stays listed until the next step refreshes it.
    std::erase_if(*stale_, [](const Ref<Puzzle_obj>& r) {
      const Puzzle_obj* po = r.get();
      return !po || !po->PointsStale();
    });
  } else {
    // Only the held pieces move, each by itself, and a refresh reads only
    // its own piece: the same outcome as the walk over every piece.
    turned = MoveHeld(point);
  }
  // A second finger ends the move even when no piece was down (a turn's hold).
  if (letGo || (in.released && in.twoFingers)) NotMove();
  if (turned) YesMove();
}

bool Puzzle_Field::MoveHeld(const Vec3* point) {
  bool turned = false;
  std::erase_if(held_, [](const Ref<Puzzle_obj>& r) {
    const Puzzle_obj* po = r.get();
    return !po || !po->GetIsDown();
  });
  for (const Ref<Puzzle_obj>& r : held_)
    if (r->Follow(point)) turned = true;
  // Refreshing moves nothing, so no piece joins the list while it is read.
  for (const Ref<Puzzle_obj>& r : *stale_)
    if (Puzzle_obj* po = r.get()) po->RefreshPoints();
  stale_->clear();
  return turned;
}

void Puzzle_Field::UpdateSort(SceneObject* ObjTop) {
  // The group raised before falls back with its tabs: a knob left at the
  // top would be drawn over the group taken now.
  for (const ListPuzzle& lp : sr_puzzles) {
    SpriteRenderer* sr = lp.sr.get();
    if (!sr || lp.go.get() == ObjTop || sr->sortingOrder() != max_sort) continue;
    if (Puzzle_obj* po = lp.po.get())
      po->SetOwnOrder(old_sort);
    else
      sr->SetSortingOrder(old_sort);
  }
  SpriteRenderer* top = ObjTop->GetComponent<SpriteRenderer>();
  if (top->sortingOrder() != max_sort) old_sort = top->sortingOrder();
  top->SetSortingOrder(max_sort);
  if (Puzzle_obj* po = ObjTop->GetComponent<Puzzle_obj>()) po->SetOrderId(max_sort);
  is_move_puzzle = true;
}

void Puzzle_Field::UpdHasEnd() {
  if (IsEnd) return;
  // The piece found open last time mostly still is: then nothing else need be read.
  if (openPiece_ < sr_puzzles.size())
    if (const Puzzle_obj* po = sr_puzzles[openPiece_].po.get(); po && !po->HasAllJoin()) return;
  bool complete = true;
  for (size_t i = 0; i < sr_puzzles.size(); ++i) {
    const Puzzle_obj* po = sr_puzzles[i].po.get();
    if (po && !po->HasAllJoin()) {
      complete = false;
      openPiece_ = i;
      break;
    }
  }
  IsEnd = complete;
  if (complete) {
    // The finished picture lies flat: no shade round its outline.
    for (const ListPuzzle& lp : sr_puzzles)
      if (Puzzle_obj* po = lp.po.get()) po->ShowShade(false);
    // The last drop's save in parts is on disk before the finished game clears the flag.
    FinishPartSave();
    if (settings) settings->SetLoading(false);
    UpdMinMaxPos();
  }
}

Rect Puzzle_Field::PlayRect() const {
  const float w = float(std::max(Screen::width(), 1)), h = float(std::max(Screen::height(), 1));
  // Each bar covers at most 45% of the height.
  float top = h, bottom = 0;
  if (const SceneObject* bar = TopBar.get())
    top = std::clamp(UiScreenRectOf(*bar).y, 0.55f * h, h);
  if (const SceneObject* bar = BottomBar.get(); bar && bar->activeInHierarchy()) {
    const Rect r = UiScreenRectOf(*bar);
    bottom = std::clamp(r.y + r.height, 0.0f, 0.45f * h);
  }
  return {0, bottom, w, top - bottom};
}

bool Puzzle_Field::GetStartView(Vec2& min, Vec2& max) const {
  if (restored_ || sr_puzzles.empty()) return false;
  const Vec2 at = transform().position().xy();
  min = at - startArea_;
  max = at + startArea_;
  return true;
}

Vec2 Puzzle_Field::GetMinPos() const {
  return Min_pos + (transform().position() - measuredAt_).xy();
}

Vec2 Puzzle_Field::GetMaxPos() const {
  return Max_pos + (transform().position() - measuredAt_).xy();
}

void Puzzle_Field::UpdMinMaxPos() {
  measuredAt_ = transform().position();
  const float M = std::numeric_limits<float>::max();
  Min_pos = {M, M};
  Max_pos = {-M, -M};
  for (const ListPuzzle& lp : sr_puzzles) {
    Puzzle_obj* po = lp.po.get();
    if (!po) continue;
    po->UpdPoints();
    if (po->pMin.x < Min_pos.x) Min_pos.x = po->pMin.x;
    if (po->pMax.x > Max_pos.x) Max_pos.x = po->pMax.x;
    if (po->pMin.y < Min_pos.y) Min_pos.y = po->pMin.y;
    if (po->pMax.y > Max_pos.y) Max_pos.y = po->pMax.y;
  }
}

void Puzzle_Field::NotMove() {
  sel_puzzles = {};
  is_move_puzzle = false;
}

void Puzzle_Field::AddMovePuzzle(SceneObject* ObjPuzzle) {
  sel_puzzles.emplace_back(ObjPuzzle ? ObjPuzzle->GetComponent<Puzzle_obj>() : nullptr);
}

int Puzzle_Field::GetPlayMilliseconds() const {
  const double ms = playSeconds_ * 1000.0;
  return ms >= double(INT32_MAX) ? INT32_MAX : int(ms);
}

float Puzzle_Field::LiftPixels() const { return Screen::MillimetresToPixels(LiftMillimetres); }

float Puzzle_Field::MarginPixels() const { return Screen::MillimetresToPixels(MarginMillimetres); }

float Puzzle_Field::TouchLift(int fingerId) const {
  if (liftFinger_ < 0 || fingerId != liftFinger_) return 0.0f;
  const float start = Screen::MillimetresToPixels(LiftStartMillimetres);
  const float full = Screen::MillimetresToPixels(LiftFullMillimetres);
  const float share = full > start ? (liftReach_ - start) / (full - start) : 1.0f;
  return LiftPixels() * std::clamp(share, 0.0f, 1.0f);
}

// ---- Saved game ------------------------------------------------------------------

std::string Puzzle_Field::SavePath() { return BoardSave::SavePath(); }

std::string Puzzle_Field::UndoPath() { return BoardSave::UndoPath(); }

void Puzzle_Field::OnApplicationFocus(bool /*hasFocus*/) {
  FinishLoad();  // what is saved is the whole board
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

void Puzzle_Field::OnApplicationPause(bool /*paused*/) {
  // The game may be stopped at any moment now: the save is on disk when
  // this returns, the whole board.
  FinishLoad();
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

void Puzzle_Field::OnDestroy() {
  FinishPartSave();
  FinishSaves();
}

void Puzzle_Field::SaveNow() {
  FinishLoad();
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

Routine Puzzle_Field::SaveAfterTicks() {
  // A wait of no time ends in this frame's resume step, after every frame
  // tick (and after the end of the move, started before it).
  co_await WaitSeconds(0);
  saveScheduled_ = false;
  if (IsEnd || !settings) co_return;
  // Where no thread builds the text (the page), it is built a part a frame
  // from the state taken now, so the drop's frame does not build it whole.
  if (BackgroundWriter::Global().synchronous())
    partSave_ = save_.WriteInParts(*this, settings.get());
  else
    SaveGAME();
}

void Puzzle_Field::StepPartSave() {
  if (partSave_ && partSave_(Engine::Current().preloadStepBudget())) {
    partSave_ = nullptr;
    CollectSaves();
  }
}

void Puzzle_Field::FinishPartSave() {
  if (!partSave_) return;
  std::function<bool(double)> parts = std::move(partSave_);
  partSave_ = nullptr;
  // Without the settings its state has nowhere to go (and its hold on them is gone).
  if (!settings) return;
  while (!parts(1e9)) {
  }
  CollectSaves();
}

void Puzzle_Field::SaveGAME() {
  partSave_ = nullptr;  // this newer save ends one in parts
  save_.Write(*this, settings.get());
  CollectSaves();  // a synchronous writer has written it already
}

void Puzzle_Field::LoadGAME() {
  const BoardSave::Restored restored = save_.Read(*this, settings.get());
  if (restored.oldSort) old_sort = *restored.oldSort;
  if (restored.game && settings) {
    // The clock and the moves of the game go on from where it was saved.
    restored_ = true;
    playSeconds_ = settings->GetGameTime() / 1000.0;
    moves_ = settings->GetGameMoves();
    restoredView_ = settings->GetViewSize();
  }
}

void Puzzle_Field::CheckRestoredPlay() {
  // A saved game's file is written after each move and the clock and moves
  // beside it in the preference store; play never leaves a finished picture
  // to be resumed, nor fewer moves than the groups it joined.
  bool finished = !sr_puzzles.empty();
  for (const ListPuzzle& lp : sr_puzzles)
    if (const Puzzle_obj* po = lp.po.get(); po && !po->HasAllJoin()) finished = false;
  if (finished && GetPieceCount() > 1) {
    noRecord_ = "it was finished when it was restored";
    Log::Error("LoadGAME - " + SavePath() +
               ": the file describes a finished picture, which play never saves; the game ends "
               "at once and earns no star and no best");
    return;
  }
  const int joined = aids_.JoinedGroups();
  std::vector<std::string> impossible;
  if (playSeconds_ < 0) {
    impossible.push_back("a clock of " + std::to_string(GetPlayMilliseconds()) + " ms");
    playSeconds_ = 0;
  }
  if (moves_ < joined) {
    impossible.push_back(std::to_string(moves_) + " moves for " + std::to_string(joined) +
                         (joined == 1 ? " joined group" : " joined groups"));
    moves_ = joined;
  }
  if (impossible.empty()) return;
  std::string what;
  for (const std::string& i : impossible) what += (what.empty() ? "" : " and ") + i;
  noRecord_ = "its restored clock or moves were impossible";
  Log::Error("LoadGAME - " + Prefs::Global().path() + ": the saved game has " + what +
             ", which no play makes; the game goes on from " +
             std::to_string(GetPlayMilliseconds()) + " ms and " + std::to_string(moves_) +
             " moves and earns no star and no best");
}

void Puzzle_Field::CollectSaves() {
  save_.Collect(settings.get(), history_, GetPieceCount(), endMoveScheduled_);
}

void Puzzle_Field::FinishSaves() {
  save_.Finish(settings.get(), history_, GetPieceCount(), endMoveScheduled_);
}

// ---- Play aids -------------------------------------------------------------------

int Puzzle_Field::GetPlaced() const { return aids_.Placed(GetPieceCount(), IsEnd); }

Sprite::Bounds Puzzle_Field::GetPicturePlace() const {
  return aids_.PicturePlace(sr_puzzles, SizeField, transform().position().xy());
}

void Puzzle_Field::CollectPreview(std::vector<DrawItem>& world) const {
  if (!aids_.GetPreview() || sr_puzzles.empty() || !gameObject().activeInHierarchy()) return;
  aids_.CollectPreview(Sp.get(), GetPicturePlace(), world);
}

bool Puzzle_Field::CanMovePieces() const {
  return settings && !IsEnd && !IsPause && !is_move_puzzle;
}

bool Puzzle_Field::CanUndo() const { return CanMovePieces() && history_.CanUndo(); }

bool Puzzle_Field::Undo() {
  if (!CanMovePieces()) return false;
  if (history_.Pending()) EndMove();
  Trays::Steps trays;
  if (!history_.Undo(sr_puzzles, Columns(), &trays)) return false;
  if (!trays.empty()) {
    trays_.Revert(trays);
    SyncStowed();
  }
  aids_.Rebuild(sr_puzzles, Columns());
  SaveGAME();
  return true;
}

void Puzzle_Field::EndMove() {
  endMoveScheduled_ = false;
  // The trays' changes of this move go into its record.
  if (trays_.NotingSteps()) history_.NoteTrays(trays_.TakeSteps());
  std::vector<std::pair<int, int>> joined;
  if (history_.End(sr_puzzles, Columns(), PlayAids::CellSize(sr_puzzles), &joined))
    for (const auto& [a, b] : joined) aids_.Join(a, b);
  if (!IsEnd) {
    save_.WriteUndo(history_, GetPieceCount(), settings.get());
    save_.WriteTrays(GetPieceCount(), settings.get());
  }
  if (!joined.empty() && OnJoined) OnJoined(int(joined.size()));
}

Routine Puzzle_Field::EndMoveAfterTicks() {
  // A wait of no time ends in this frame's resume step, after every frame tick.
  co_await WaitSeconds(0);
  if (endMoveScheduled_) EndMove();
}

void Puzzle_Field::MoveAsOne(const PlayAids::Targets& targets) {
  if (history_.Pending()) EndMove();
  MoveHistory::Record record;
  for (const auto& [i, world] : targets) {
    if (i < 0 || size_t(i) >= sr_puzzles.size()) continue;
    const ListPuzzle& lp = sr_puzzles[size_t(i)];
    SceneObject* go = lp.go.get();
    Puzzle_obj* po = lp.po.get();
    if (!go || !po) continue;
    record.pieces.push_back({i, MoveHistory::StateOf(lp)});
    go->transform().SetPosition(world);
    po->UpdPoints();
  }
  if (record.pieces.empty()) return;
  history_.Push(std::move(record));
  SaveGAME();
}

int Puzzle_Field::GatherEdges(Sprite::Bounds* extent) {
  if (!CanMovePieces() || (Challenge & challenge::kNoEdges)) return 0;
  const PlayAids::Targets targets =
      PlayAids::EdgeTargets(sr_puzzles, SizeField, GetPicturePlace(), extent);
  if (targets.empty()) return 0;
  MoveAsOne(targets);
  return int(targets.size());
}

int Puzzle_Field::FindPieces(Vec2 viewMin, Vec2 viewMax) {
  if (!CanMovePieces()) return 0;
  const PlayAids::Targets targets = PlayAids::FindTargets(sr_puzzles, viewMin, viewMax);
  if (targets.empty()) return 0;
  MoveAsOne(targets);
  return int(targets.size());
}

// ---- Sorting trays ---------------------------------------------------------------

std::string Puzzle_Field::TraysPath() { return TraySave::Path(); }

void Puzzle_Field::SyncStowed() {
  for (size_t k = 0; k < sr_puzzles.size(); ++k)
    if (Puzzle_obj* po = sr_puzzles[k].po.get()) {
      const bool stowed = trays_.TrayOf(int(k)) >= 0;
      if (po->IsStowed() != stowed) po->SetStowed(stowed);
    }
}

void Puzzle_Field::PlaceStrip() {
  const SceneObject* area = TrayArea.get();
  const SceneObject* slots = TraySlots.get();
  if (!trays_.Open() || !area || !slots || !area->activeInHierarchy() || IsEnd) {
    strip_.SetArea({}, {});
    return;
  }
  strip_.SetArea(UiScreenRectOf(*area), UiScreenRectOf(*slots),
                 Screen::MillimetresToPixels(TrayCellMillimetres));
  // Within the shown tray's length as it is now (it may have shrunk).
  strip_.ScrollBy(trays_.Current(), 0, int(trays_.Pieces(trays_.Current()).size()));
}

void Puzzle_Field::CollectTrays(std::vector<DrawItem>& world) const {
  const Camera* camera = Camera::main();
  if (!camera || !strip_.Shown() || !gameObject().activeInHierarchy()) return;
  // Held pieces over the strip are drawn over it; the strip is lit only when
  // they would go in at their release.
  const Vec2 pointer = Input::state().mousePosition;
  // One walk over the pieces finds the held ones, for both.
  const std::vector<int> held =
      is_move_puzzle && strip_.OnBack(pointer) ? HeldPieces() : std::vector<int>{};
  strip_.Collect(trays_, sr_puzzles, *camera, held, HeldGoesInTray(held), world);
}

std::vector<int> Puzzle_Field::HeldPieces() const {
  std::vector<int> down;
  for (size_t k = 0; k < sr_puzzles.size(); ++k)
    if (const Puzzle_obj* po = sr_puzzles[k].po.get(); po && po->GetIsDown())
      down.push_back(int(k));
  return down;
}

bool Puzzle_Field::HeldGoesInTray(const std::vector<int>& down) const {
  if (down.empty() || down.size() > kTrayGroupMax) return false;
  for (int k : down) {
    const ListPuzzle& lp = sr_puzzles[size_t(k)];
    if (!lp.po || !lp.go || !history_.Before(k)) return false;
  }
  // A single held piece still joined to others is not a loose piece.
  if (down.size() == 1) {
    const Puzzle_obj* po = sr_puzzles[size_t(down.front())].po.get();
    if (po->GetPzTop() || po->GetPzBottom() || po->GetPzLeft() || po->GetPzRight()) return false;
  }
  return true;
}

template <class Change>
void Puzzle_Field::TrayMove(Change change) {
  if (history_.Pending()) EndMove();
  history_.Begin(sr_puzzles);
  trays_.BeginSteps();
  change();
  EndMove();
  SaveGAME();
}

void Puzzle_Field::SetTraysOpen(bool open) {
  if (open == trays_.Open() && trays_.Used()) return;
  trays_.SetOpen(open);
  PlaceStrip();
  if (settings && !IsEnd) SaveGAME();
}

void Puzzle_Field::ShowTray(int tray) {
  if (tray == trays_.Current()) return;
  trayPress_ = {};
  trays_.SetCurrent(tray);
  if (settings && !IsEnd) SaveGAME();
}

void Puzzle_Field::SetTrayName(int tray, std::string name) {
  if (tray < 0 || tray >= Trays::kCount || trays_.Name(tray) == name) return;
  trays_.SetName(tray, std::move(name));
  if (settings && !IsEnd) SaveGAME();
}

void Puzzle_Field::ScrollTray(float pixels) {
  strip_.ScrollBy(trays_.Current(), pixels, int(trays_.Pieces(trays_.Current()).size()));
}

bool Puzzle_Field::PutInTray(int i, int tray, int at) {
  if (!CanMovePieces() || i < 0 || i >= GetPieceCount() || tray < 0 || tray >= Trays::kCount)
    return false;
  Puzzle_obj* po = sr_puzzles[size_t(i)].po.get();
  if (!po || trays_.TrayOf(i) == tray || po->GetPzTop() || po->GetPzBottom() || po->GetPzLeft() ||
      po->GetPzRight())
    return false;
  TrayMove([&] {
    trays_.Put(i, tray, at);
    po->SetStowed(true);
  });
  return true;
}

bool Puzzle_Field::TakeFromTray(int i, Vec3 at) {
  if (!CanMovePieces() || trays_.TrayOf(i) < 0) return false;
  const ListPuzzle& lp = sr_puzzles[size_t(i)];
  SceneObject* go = lp.go.get();
  Puzzle_obj* po = lp.po.get();
  if (!go || !po) return false;
  TrayMove([&] {
    trays_.Take(i);
    po->SetStowed(false);
    go->transform().SetPosition({at.x, at.y, go->transform().position().z});
    po->UpdPoints();
    UpdateSort(go);
    is_move_puzzle = false;
  });
  return true;
}

int Puzzle_Field::EdgesToTray() {
  if (!CanMovePieces()) return 0;
  const int cols = Columns(), n = GetPieceCount();
  const int rows = (n + cols - 1) / cols;
  std::vector<int> edges;
  for (int k = 0; k < n; ++k) {
    const int r = k / cols, c = k % cols;
    if (r != 0 && r != rows - 1 && c != 0 && c != cols - 1) continue;
    const Puzzle_obj* po = sr_puzzles[size_t(k)].po.get();
    if (!po || po->IsStowed() || po->GetPzTop() || po->GetPzBottom() || po->GetPzLeft() ||
        po->GetPzRight())
      continue;
    edges.push_back(k);
  }
  if (edges.empty()) return 0;
  const int tray = trays_.Current();
  TrayMove([&] {
    for (int k : edges) {
      trays_.Put(k, tray);
      if (Puzzle_obj* po = sr_puzzles[size_t(k)].po.get()) po->SetStowed(true);
    }
  });
  return int(edges.size());
}

bool Puzzle_Field::SortTrayByColour() {
  const int tray = trays_.Current();
  const std::vector<int32_t>& list = trays_.Pieces(tray);
  if (!CanMovePieces() || list.size() < 2) return false;
  std::vector<float> key(sr_puzzles.size(), 0.0f);
  for (int32_t i : list)
    if (size_t(i) < colourKeys_.size()) key[size_t(i)] = colourKeys_[size_t(i)];
  TrayMove([&] { trays_.SortBy(tray, key); });
  return true;
}

Vec3 Puzzle_Field::ViewMiddle() const {
  const Camera* camera = Camera::main();
  if (!camera) return transform().position();
  Rect r = PlayRect();
  // Less the strip where it covers the play area.
  if (strip_.Shown()) {
    const Rect b = strip_.Back();
    if (strip_.Across()) {
      const float top = b.y + b.height;
      if (top > r.y && top < r.y + r.height) {
        r.height -= top - r.y;
        r.y = top;
      }
    } else if (b.x > r.x && b.x < r.x + r.width) {
      r.width = b.x - r.x;
    }
  }
  Vec3 at = camera->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
  at.z = 0;
  return at;
}

bool Puzzle_Field::TrayInput(PressInput& in) {
  const int tray = trays_.Current();
  const int count = int(trays_.Pieces(tray).size());
  // The wheel scrolls the tray under the mouse, a slot a notch.
  const float wheel = Input::mouseScrollDelta();
  if (wheel != 0 && Input::touchCount() == 0 && strip_.OnBack(Input::state().realMouse))
    strip_.ScrollBy(tray, -wheel * strip_.Cell(), count);
  if (!strip_.Shown()) {
    trayPress_ = {};
    return false;
  }
  if (in.pressed && strip_.OnBack(in.pressAt)) {
    trayPress_ = {};
    trayPress_.on = true;
    trayPress_.finger = in.pressFinger;
    trayPress_.from = trayPress_.last = in.pressAt;
    trayPress_.slot = strip_.SlotAt(tray, in.pressAt, count);
    in.pressed = false;
    in.released = false;
    return true;
  }
  if (!trayPress_.on) return false;
  if (in.cancelled || in.twoFingers || (in.pointerFinger != trayPress_.finger)) {
    trayPress_ = {};
    return false;
  }
  const Vec2 p = in.pointer;
  const Vec2 moved = p - trayPress_.from;
  const float threshold = Screen::MillimetresToPixels(TrayDragMillimetres);
  if (!trayPress_.scrolling && Vec2::Distance(p, trayPress_.from) > threshold) {
    const float along = std::fabs(strip_.Along(moved));
    const float across = std::fabs(strip_.Across() ? moved.y : moved.x);
    // Across the strip, or off it, takes the piece out; along it scrolls.
    if (trayPress_.slot >= 0 && IsMove && !IsEnd && (across > along || !strip_.Contains(p))) {
      TakeOutHeld(trayPress_.slot, in);
      trayPress_ = {};
      in.released = false;
      return true;
    }
    trayPress_.scrolling = true;
  }
  if (trayPress_.scrolling) strip_.ScrollBy(tray, strip_.Along(p - trayPress_.last), count);
  trayPress_.last = p;
  if (in.released) {
    // A tap: a second one on the same piece soon after sends it out.
    if (!trayPress_.scrolling && trayPress_.slot >= 0 && trayPress_.slot < count) {
      const int piece = trays_.Pieces(tray)[size_t(trayPress_.slot)];
      const float now = Time::time();
      if (piece == lastTapPiece_ && now - lastTapTime_ <= TrayDoubleTapSeconds && IsMove) {
        lastTapPiece_ = -1;
        TakeFromTray(piece, ViewMiddle());
      } else {
        lastTapPiece_ = piece;
        lastTapTime_ = now;
      }
    }
    trayPress_ = {};
    in.released = false;
  }
  in.pressed = false;
  return true;
}

void Puzzle_Field::TakeOutHeld(int slot, const PressInput& in) {
  const std::vector<int32_t>& list = trays_.Pieces(trays_.Current());
  if (slot < 0 || size_t(slot) >= list.size() || is_move_puzzle) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  const int i = list[size_t(slot)];
  const ListPuzzle& lp = sr_puzzles[size_t(i)];
  SceneObject* go = lp.go.get();
  Puzzle_obj* po = lp.po.get();
  if (!go || !po) return;
  if (history_.Pending()) EndMove();
  history_.Begin(sr_puzzles);
  trays_.BeginSteps();
  trays_.Take(i);
  po->SetStowed(false);
  // Held as a touch drag that has come this far: the lift is under way.
  liftFinger_ = in.pointerFinger;
  liftFrom_ = trayPress_.from;
  liftReach_ = Vec2::Distance(in.pointer, trayPress_.from);
  Vec2 screen = in.pointer;
  if (in.pointerFinger >= 0) screen.y += TouchLift(in.pointerFinger);
  const Vec3 point = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  go->transform().SetPosition({point.x, point.y, go->transform().position().z});
  po->UpdPoints();
  sel_puzzles = {};
  AddMovePuzzle(go);
  // A fresh press for every piece's walks, as a press on the table gives.
  for (const ListPuzzle& other : sr_puzzles)
    if (Puzzle_obj* o = other.po.get()) o->OnPress();
  po->SetDeltaMouse(point);
  UpdateSort(go);
  TakeGroup(po);
  ++moves_;
}

bool Puzzle_Field::DropIntoTray(const PressInput& in) {
  if (!strip_.Shown() || !strip_.OnBack(in.pointer)) return false;
  const std::vector<int> down = HeldPieces();
  if (down.empty()) return false;
  if (down.size() > kTrayGroupMax) {
    // Too big for a tray: it goes back where it was taken, rather than
    // under the strip.
    for (int k : down) {
      const MoveHistory::PieceState* before = history_.Before(k);
      Puzzle_obj* po = sr_puzzles[size_t(k)].po.get();
      SceneObject* go = sr_puzzles[size_t(k)].go.get();
      if (!before || !po || !go) continue;
      po->Cancel();
      go->transform().SetLocalPosition(before->position);
      po->UpdPoints();
    }
    NotMove();
    return false;
  }
  if (!HeldGoesInTray(down)) return false;
  // `down` is in index order, which is reading order (row, then column).
  const int tray = trays_.Current();
  const int count = int(trays_.Pieces(tray).size());
  const int at = strip_.InsertAt(tray, in.pointer, count);
  trays_.BeginSteps();
  for (size_t n = 0; n < down.size(); ++n) {
    const int k = down[n];
    Puzzle_obj* po = sr_puzzles[size_t(k)].po.get();
    SceneObject* go = sr_puzzles[size_t(k)].go.get();
    po->Cancel();
    // Back at its place on the board (as its turn now): a tray piece keeps
    // a place on the table in the saved game. A tray holds loose pieces, so
    // a group's joins are undone; the group is joined within itself only,
    // so both sides of every join go, and undo gives them back.
    go->transform().SetLocalPosition(history_.Before(k)->position);
    po->SetJoins(false, false, false, false);
    po->UpdPoints();
    trays_.Put(k, tray, at + int(n));
    po->SetStowed(true);
  }
  if (down.size() > 1) aids_.Rebuild(sr_puzzles, Columns());
  strip_.ShowSlot(tray, at + int(down.size()) - 1, count + int(down.size()));
  NotMove();
  return true;
}

}  // namespace snapfit
