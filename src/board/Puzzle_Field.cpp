#include "board/Puzzle_Field.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/BoardDump.h"
#include "board/PieceCut.h"
#include "board/TextureOps.h"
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
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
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

void Puzzle_Field::PrepareCut(const Sprite& picture, Vec2 grid, const Sprite& mask) {
  PieceCut::PrepareCut(picture, grid, mask);
}

std::function<float()> Puzzle_Field::PrepareCutInParts(const Sprite& picture, Vec2 grid,
                                                       const Sprite& mask) {
  return PieceCut::PrepareCutInParts(picture, grid, mask);
}

void Puzzle_Field::CreateField() {
  NotMove();
  sr_puzzles = {};
  if (!Sp || !Sp->texture() || !Mask || !Mask->texture() || !PuzzleObj) {
    Log::Error("Puzzle_Field - the board \"" + gameObject().name() +
               "\" lacks its picture, tab mask or piece template; no pieces are cut");
    return;
  }
  // The pieces are scattered for this screen, clear of the top bar.
  PieceCut::Room room{float(std::max(Screen::width(), 1)), float(std::max(Screen::height(), 1)), 0,
                      MaxViewSize};
  if (const SceneObject* top = TopBar.get())
    room.bar = std::clamp((room.height - UiScreenRectOf(*top).y) / room.height, 0.0f, 0.45f);
  const bool turns = settings && settings->GetPovorot();
  PieceCut::Result cut = PieceCut::Cut(*Sp, SizeField, *Mask, cut_, turns, room);
  max_sort = cut.orders;
  scatter_ = cut.scatter;

  const int nx = int(SizeField.x);  // trunc
  sr_puzzles.reserve(cut.pieces.size());
  for (PieceCut::Piece& p : cut.pieces) {
    SceneObject* copy = Instantiate(PuzzleObj, &gameObject());
    copy->SetName(copy->name() + "_" + std::to_string(p.row) + "_" + std::to_string(p.column));
    copy->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    if (turns) copy->transform().RotateZ(-90.0f * float(p.quarterTurns));
    Puzzle_obj* po = copy->GetComponent<Puzzle_obj>();
    SpriteRenderer* sr = copy->GetComponent<SpriteRenderer>();
    if (!po || !sr) {
      Log::Error("Puzzle_Field - the piece template \"" + PuzzleObj->name +
                 "\" has no Puzzle_obj or no sprite renderer on its root; the cut stops");
      Destroy(copy);
      break;
    }
    po->Field = this;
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
    sr_puzzles.push_back({sr, po, copy});
  }
  // The pixels before the board is first drawn: here and now on the
  // desktop, a part a frame in the page. Only the pixels wait.
  Engine& engine = Engine::Current();
  for (std::function<void()>& write : cut.pixelWrites) engine.FinishBeforeDraw(std::move(write));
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
}

void Puzzle_Field::Start() {
  settings = Settings::Instance();
  const bool resume = settings && settings->GetLoading();
  // A resumed game is cut again from the seed kept with it, so every piece
  // gets back the tabs and hollows it had; a new game draws a fresh seed
  // from the engine's generator.
  if (resume && settings->HasCutSeed())
    cutSeed_ = settings->GetCutSeed();
  else
    cutSeed_ = int32_t(Engine::Current().random().NextU32());
  cut_.Seed(uint64_t(uint32_t(cutSeed_)));
  CreateField();
  if (resume) LoadGAME();
  UpdMinMaxPos();
  groups_.Rebuild(sr_puzzles, Columns());
  if (restoredChecksum_ != 0) LoadUndo(restoredChecksum_);
  // The set-up's save is on disk before the first move: here, or in the
  // page in a frame of its own before the board is first drawn (a pause
  // before then saves as ever).
  Engine::Current().FinishBeforeDraw([board = Ref<Puzzle_Field>(this)] {
    if (Puzzle_Field* b = board.get()) {
      b->SaveGAME();
      b->FinishSaves();
    }
  });
}

void Puzzle_Field::Update() {
  // The clock runs while the picture is unfinished and the game not paused,
  // in move mode too: panning is part of solving.
  if (!IsPause && !IsEnd) playSeconds_ += double(Time::deltaTime());
  CollectSaves();
  if (IsPause || !IsMove) return;
  if (!IsEnd) {
    Vec2 screen{0, 0};
    bool pressed = false, released = false;
    int finger = -1;  // the touch that pressed, -1 for the mouse
    const int touches = Input::touchCount();
    if (touches == 0 && Input::GetMouseButtonDown(0)) {
      screen = Input::state().mousePosition;
      pressed = true;
    }
    if (touches == 0) released = Input::GetMouseButtonUp(0);
    if (touches == 1) {
      const Touch touch = Input::GetTouch(0);
      if (touch.phase == TouchPhase::Began) {
        screen = touch.position;
        pressed = true;
        finger = touch.fingerId;
      }
      if (touch.phase == TouchPhase::Ended) released = true;
    }
    // A cancelled gesture lets the taken group go where it is: saved as a release.
    if (Input::touchesCancelled()) released = true;
    Camera* camera = pressed ? Camera::main() : nullptr;
    if (pressed && camera) {
      const Vec3 point = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
      for (const ListPuzzle& lp : sr_puzzles)
        if (Puzzle_obj* po = lp.po.get()) po->Upd(point);
      if (finger >= 0 && sel_puzzles.empty()) TakeNearest(point);
      // The hit piece drawn on top; ties keep the earlier hit.
      Puzzle_obj* taken = nullptr;
      int takenOrder = 0;
      for (const Ref<Puzzle_obj>& hit : sel_puzzles) {
        Puzzle_obj* po = hit.get();
        SpriteRenderer* body = po ? po->SR.get() : nullptr;
        if (!body) continue;
        if (!taken || body->sortingOrder > takenOrder) {
          taken = po;
          takenOrder = body->sortingOrder;
        }
      }
      if (taken) {
        // The move begins: an unfinished one (its release never reached
        // the board) ends first.
        if (history_.Pending()) EndMove();
        history_.Begin(sr_puzzles);
        liftFinger_ = finger;
        UpdateSort(&taken->gameObject());
        taken->SetMove();
        ++moves_;
      }
    }
    if (released && history_.Pending() && !endMoveScheduled_) {
      endMoveScheduled_ = true;
      StartRoutine(EndMoveAfterTicks());
    }
    // Saved once every release of this frame is handled: in the pieces'
    // own ticks, which may come after this one.
    if (released && !IsEnd && !saveScheduled_) {
      saveScheduled_ = true;
      StartRoutine(SaveAfterTicks());
    }
  }
  UpdHasEnd();
}

void Puzzle_Field::UpdateSort(SceneObject* ObjTop) {
  // The group raised before falls back with its tabs: a knob left at the
  // top would be drawn over the group taken now.
  for (const ListPuzzle& lp : sr_puzzles) {
    SpriteRenderer* sr = lp.sr.get();
    if (!sr || lp.go.get() == ObjTop || sr->sortingOrder != max_sort) continue;
    if (Puzzle_obj* po = lp.po.get())
      po->SetOwnOrder(old_sort);
    else
      sr->sortingOrder = old_sort;
  }
  SpriteRenderer* top = ObjTop->GetComponent<SpriteRenderer>();
  if (top->sortingOrder != max_sort) old_sort = top->sortingOrder;
  top->sortingOrder = max_sort;
  if (Puzzle_obj* po = ObjTop->GetComponent<Puzzle_obj>()) po->SetOrderId(max_sort);
  is_move_puzzle = true;
}

void Puzzle_Field::UpdHasEnd() {
  if (IsEnd) return;
  bool complete = true;
  for (const ListPuzzle& lp : sr_puzzles) {
    const Puzzle_obj* po = lp.po.get();
    if (po && !po->HasAllJoin()) {
      complete = false;
      break;
    }
  }
  IsEnd = complete;
  if (complete) {
    if (settings) settings->SetLoading(false);
    UpdMinMaxPos();
  }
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

// ---- Saved game ------------------------------------------------------------------

namespace {
// The most GAME.xml may hold: a game of 10,000 pieces takes about 7 MiB.
constexpr size_t kSaveFileCap = size_t(64) << 20;
// Saved positions lie within a square this many times the picture's larger
// side.
constexpr float kSavedPositionReach = 100;

// The square a saved position must lie in: centred on the median of the
// positions (so a pan of the whole board moves it along, and one damaged
// record cannot), reaching kSavedPositionReach / 2 picture sizes each way.
struct SavedArea {
  Vec2 centre;
  float reach = 0;
  bool Holds(Vec3 p) const {
    return std::fabs(p.x - centre.x) <= reach && std::fabs(p.y - centre.y) <= reach &&
           std::fabs(p.z) <= reach;
  }
};

SavedArea AreaOf(std::vector<float>& xs, std::vector<float>& ys, const Sprite* picture) {
  SavedArea area;
  if (!xs.empty()) {
    std::nth_element(xs.begin(), xs.begin() + std::ptrdiff_t(xs.size() / 2), xs.end());
    std::nth_element(ys.begin(), ys.begin() + std::ptrdiff_t(ys.size() / 2), ys.end());
    area.centre = {xs[xs.size() / 2], ys[ys.size() / 2]};
  }
  float size = 1;
  if (picture && picture->pixelsPerUnit() > 0)
    size = std::max({size, picture->rect().width / picture->pixelsPerUnit(),
                     picture->rect().height / picture->pixelsPerUnit()});
  area.reach = kSavedPositionReach * size / 2;
  return area;
}

}  // namespace

std::string Puzzle_Field::SavePath() { return PathJoin(DataFolder::Path(), "GAME.xml"); }

std::string Puzzle_Field::UndoPath() { return PathJoin(DataFolder::Path(), "UNDO.xml"); }

void Puzzle_Field::OnApplicationFocus(bool /*hasFocus*/) {
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

void Puzzle_Field::OnApplicationPause(bool /*paused*/) {
  // The game may be stopped at any moment now: the save is on disk when
  // this returns.
  if (!IsEnd && settings) SaveGAME();
  FinishSaves();
}

void Puzzle_Field::OnDestroy() { FinishSaves(); }

Routine Puzzle_Field::SaveAfterTicks() {
  // A wait of no time ends in this frame's resume step, after every frame
  // tick (and after the end of the move, started before it).
  co_await WaitSeconds(0);
  saveScheduled_ = false;
  if (!IsEnd && settings) SaveGAME();
}

void Puzzle_Field::InitSave(XmlPuzzlesSave& doc) const {
  doc.compl_ = settings->GetComplexity();
  doc.level = settings->GetLevel();
  // Written only where the game needs them, so the difficulties' files of
  // the bundled pictures keep their form.
  if (const std::string* id = settings->OwnIdOf(doc.level))
    doc.picture = *id;
  else
    doc.picture.reset();
  if (doc.compl_ == Complexity::custom) {
    doc.columns = int32_t(SizeField.x);
    doc.rows = int32_t(SizeField.y);
  } else {
    doc.columns.reset();
    doc.rows.reset();
  }
  if (!doc.puzzleSave) doc.puzzleSave.emplace();
  std::vector<PuzzleSave>& records = *doc.puzzleSave;
  records.resize(sr_puzzles.size());
  size_t n = 0;
  for (size_t k = 0; k < sr_puzzles.size(); ++k) {
    const ListPuzzle& lp = sr_puzzles[k];
    const SceneObject* go = lp.go.get();
    const SpriteRenderer* sr = lp.sr.get();
    const Puzzle_obj* po = lp.po.get();
    if (!go || !sr || !po) continue;
    PuzzleSave& record = records[n++];
    if (record.NameObj != go->name()) record.NameObj = go->name();
    record.i = int32_t(k);
    record.pos = go->transform().position();
    record.rot = go->transform().rotation();
    record.SortLayer = sr->sortingOrder;
    record.HasPzTop = po->GetPzTop();
    record.HasPzBottom = po->GetPzBottom();
    record.HasPzLeft = po->GetPzLeft();
    record.HasPzRight = po->GetPzRight();
  }
  records.resize(n);
  // A piece thrown far off (a drag in a tiny window, walked on and on) is
  // written at the edge of the area a resumed game accepts, so the file can
  // always be resumed; on the board it stays where it is.
  saveXs_.clear();
  saveYs_.clear();
  for (const PuzzleSave& r : records) {
    saveXs_.push_back(r.pos.x);
    saveYs_.push_back(r.pos.y);
  }
  const SavedArea area = AreaOf(saveXs_, saveYs_, Sp.get());
  for (PuzzleSave& r : records) {
    if (area.Holds(r.pos) || !std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) continue;
    r.pos.x = std::clamp(r.pos.x, area.centre.x - area.reach, area.centre.x + area.reach);
    r.pos.y = std::clamp(r.pos.y, area.centre.y - area.reach, area.centre.y + area.reach);
    r.pos.z = std::clamp(r.pos.z, -area.reach, area.reach);
  }
}

void Puzzle_Field::SaveGAME() {
  if (!settings) {
    Log::Error("SaveGAME - the settings component no longer exists; the game is not saved");
    return;
  }
  // The state is taken now; its text is built and written on the writer's
  // thread, so the frame goes on at once.
  // The writer holds a document until its text is built; once it has let
  // go, the board is its only holder and may fill it again (the fence pairs
  // with the writer's release of its share).
  std::shared_ptr<XmlPuzzlesSave>* spare = nullptr;
  for (std::shared_ptr<XmlPuzzlesSave>& d : saveDocs_)
    if (!d || d.use_count() == 1) {
      spare = &d;
      break;
    }
  if (!spare) {  // all in the writer's hands: this save gets a new one
    spare = &saveDocs_[0];
    spare->reset();
  }
  if (!*spare) *spare = std::make_shared<XmlPuzzlesSave>();
  std::atomic_thread_fence(std::memory_order_acquire);
  InitSave(**spare);
  std::shared_ptr<const XmlPuzzlesSave> doc = *spare;
  PendingSave save;
  save.checksum = std::make_shared<uint64_t>(0);
  save.cutSeed = cutSeed_;
  save.oldSort = old_sort;
  save.milliseconds = GetPlayMilliseconds();
  save.moves = moves_;
  save.boardAt = transform().position();
  save.ticket = BackgroundWriter::Global().Write(
      SavePath(), [doc, checksum = save.checksum](std::string& out, std::string& error) {
        if (!SerializeXmlPuzzlesSave(*doc, out, error)) return false;
        *checksum = TextChecksum(out);
        return true;
      });
  pendingSaves_.push_back(std::move(save));
  // Flagged now, as the game leaves it: a later clear (a restart) stands,
  // and a failure found when the outcome comes in clears it again. The
  // flag can only turn on here after the set-up's save or a failed one,
  // both written before the flag reaches its file.
  settings->SetLoading(true);
  CollectSaves();  // a synchronous writer has written it already
}

void Puzzle_Field::CollectSaves() {
  while (!pendingSaves_.empty() && pendingSaves_.front().ticket->done()) {
    const PendingSave save = std::move(pendingSaves_.front());
    pendingSaves_.erase(pendingSaves_.begin());
    const BackgroundWriter::Ticket& t = *save.ticket;
    if (!t.ok()) {
      if (!t.built()) {
        // The file written last still holds a game the next start can resume.
        Log::Error("SaveGAME - " + t.error() +
                   "; the game is not saved and the previous file is kept");
      } else {
        if (settings) settings->SetLoading(false);
        Log::Error("SaveGAME - " + t.error() + "; the game is not saved and will not be resumed");
      }
      continue;
    }
    // A save replaced by a newer one before it was built has no text of
    // its own: the newer one, collected next, stands for it.
    if (*save.checksum == 0 || !settings) continue;
    // What "GAME.xml" does not hold goes with it into the preference store:
    // the cut's seed, the previous order, the clock and the moves.
    settings->SetCutSeed(save.cutSeed);
    settings->SetOldSort(save.oldSort);
    settings->SetGameTime(save.milliseconds);
    settings->SetGameMoves(save.moves);
    gameChecksum_ = *save.checksum;
    gameBoardAt_ = save.boardAt;
    // A move about to end saves the history itself, with its record.
    if (!endMoveScheduled_) SaveUndo();
  }
  while (!pendingUndo_.empty() && pendingUndo_.front()->done()) {
    const BackgroundWriter::Ticket& t = *pendingUndo_.front();
    if (!t.ok()) {
      undoWrittenFor_ = 0;  // written again at the next chance
      Log::Error("Undo history - " + t.error() +
                 "; undo keeps working, but not after a restart");
    }
    pendingUndo_.erase(pendingUndo_.begin());
  }
}

void Puzzle_Field::FinishSaves() {
  if (pendingSaves_.empty() && pendingUndo_.empty()) return;
  BackgroundWriter::Global().Flush();
  CollectSaves();
}

void Puzzle_Field::LoadGAME() {
  const std::string path = SavePath();
  std::string bytes, error;
  if (!ReadFile(path, bytes, &error, kSaveFileCap)) {
    Log::Error("LoadGAME - " + error + "; the fresh board stands");
    return;
  }
  XmlPuzzlesSave doc;
  if (!DeserializeXmlPuzzlesSave(bytes, doc, error)) {
    Log::Error("LoadGAME - " + path + ": " + error + "; the fresh board stands");
    return;
  }
  const bool applied = InitLoad(doc, error);
  if (!applied) Log::Error("LoadGAME - " + path + ": " + error);
  // The undo history pairs with exactly this text of a game fully restored.
  if (applied && restored_) restoredChecksum_ = TextChecksum(bytes);
  if (restored_) {
    // The clock and the moves of the game go on from where it was saved.
    playSeconds_ = settings->GetGameTime() / 1000.0;
    moves_ = settings->GetGameMoves();
  }
}

int Puzzle_Field::GetPlayMilliseconds() const {
  const double ms = playSeconds_ * 1000.0;
  return ms >= double(INT32_MAX) ? INT32_MAX : int(ms);
}

namespace {

// The sides of a piece, as indices of its join flags.
constexpr int kTop = 0, kBottom = 1, kLeft = 2, kRight = 3;

// Why `record` cannot be applied to a board of `count` pieces (the
// restoration stops there), or "" when it can.
std::string RecordFailure(const PuzzleSave& record, size_t count) {
  if (record.i < 0 || size_t(record.i) >= count)
    return "the record of \"" + record.NameObj + "\" has index " + std::to_string(record.i) +
           ", outside the board's " + std::to_string(count) + " pieces; the restoration stops there";
  const Quat& q = record.rot;
  const double norm2 =
      double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
  if (!(norm2 > 0) || !std::isfinite(norm2))
    return "the record of \"" + record.NameObj +
           "\" has a rotation of length 0; the restoration stops there";
  return {};
}

std::string Coordinates(Vec3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace

bool Puzzle_Field::InitLoad(const XmlPuzzlesSave& s, std::string& failure) {
  if (!settings) {
    failure = "the settings component no longer exists; nothing restored";
    return false;
  }
  if (s.compl_ != settings->GetComplexity()) return true;
  // A bundled picture is known by its level number; an own picture by its
  // id, since removing another one can move it up a place. A game of another
  // grid for the chosen count is not this game either.
  if (const std::string* id = settings->OwnIdOf(settings->GetLevel())) {
    if (s.picture != *id) return true;
  } else if (s.picture || s.level != settings->GetLevel()) {
    return true;
  }
  if (s.compl_ == Complexity::custom &&
      (s.columns.value_or(0) != int32_t(SizeField.x) || s.rows.value_or(0) != int32_t(SizeField.y)))
    return true;
  if (!s.puzzleSave) {
    failure = "the document has no puzzleSave list; nothing restored";
    return false;
  }
  const size_t count = sr_puzzles.size();
  auto applies = [&](const PuzzleSave& record) {
    const ListPuzzle& lp = sr_puzzles[size_t(record.i)];
    const SceneObject* go = lp.go.get();
    return go && lp.sr && lp.po && go->name() == record.NameObj;
  };

  // A first pass over the records that would be applied. A position far
  // outside the board cannot come from play (the save keeps every piece
  // within the area, and a view fit over such a position would throw every
  // piece out of sight): the file is damaged and none of it is applied. The join flags each record sets
  // are gathered, so that only the joins both neighbours carry are restored.
  std::vector<float> xs, ys;
  for (const PuzzleSave& record : *s.puzzleSave) {
    if (!RecordFailure(record, count).empty()) break;
    if (!applies(record)) continue;
    xs.push_back(record.pos.x);
    ys.push_back(record.pos.y);
  }
  const SavedArea area = AreaOf(xs, ys, Sp.get());
  // flags[k][side]: some record of piece k sets the join on that side.
  std::vector<std::array<bool, 4>> flags(count, {false, false, false, false});
  for (const PuzzleSave& record : *s.puzzleSave) {
    if (!RecordFailure(record, count).empty()) break;
    if (!applies(record)) continue;
    const Vec3 p = record.pos;
    if (!area.Holds(p)) {
      failure = "the record of \"" + record.NameObj + "\" puts its piece at " + Coordinates(p) +
                ", outside the area of " + std::to_string(int(kSavedPositionReach)) +
                " times the board's size around the pieces " +
                Coordinates({area.centre.x, area.centre.y, 0}) +
                "; the file is damaged and nothing of it is restored";
      return false;
    }
    auto& f = flags[size_t(record.i)];
    f[kTop] = f[kTop] || record.HasPzTop;
    f[kBottom] = f[kBottom] || record.HasPzBottom;
    f[kLeft] = f[kLeft] || record.HasPzLeft;
    f[kRight] = f[kRight] || record.HasPzRight;
  }
  restored_ = true;
  // A join both sides of which agree, on a side that has a neighbour in the
  // grid. A one-sided join could never be completed, and the picture with it.
  std::unordered_map<const Puzzle_obj*, size_t> indexOf;
  for (size_t k = 0; k < count; ++k)
    if (const Puzzle_obj* po = sr_puzzles[k].po.get()) indexOf[po] = k;
  auto joinHolds = [&](size_t k, int side) {
    const Puzzle_obj* po = sr_puzzles[k].po.get();
    const Ref<Puzzle_obj>* neighbours[] = {&po->PzTop, &po->PzBottom, &po->PzLeft, &po->PzRight};
    static constexpr int kOpposite[] = {kBottom, kTop,
                                        kRight, kLeft};
    auto it = indexOf.find(neighbours[side]->get());
    return it != indexOf.end() && flags[it->second][size_t(kOpposite[side])];
  };
  std::vector<std::string> dropped;
  size_t droppedCount = 0;

  for (const PuzzleSave& record : *s.puzzleSave) {
    failure = RecordFailure(record, count);
    if (!failure.empty()) break;
    if (!applies(record)) continue;
    const size_t k = size_t(record.i);
    const ListPuzzle& lp = sr_puzzles[k];
    SceneObject* go = lp.go.get();
    Puzzle_obj* po = lp.po.get();
    // A rotation must be a unit quaternion to turn without scaling; the
    // writer's own values are unit within float precision and are kept as
    // they are, anything else is normalised.
    Quat q = record.rot;
    const double norm2 =
        double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    if (std::fabs(norm2 - 1.0) > 1e-4) {
      const double len = std::sqrt(norm2);
      q = {float(q.x / len), float(q.y / len), float(q.z / len), float(q.w / len)};
    }
    go->transform().SetPosition(record.pos);
    go->transform().SetRotation(q);
    po->SetOwnOrder(record.SortLayer);  // tabs with their body
    struct Join {
      bool set;
      int side;
      void (Puzzle_obj::*apply)();
      const char* name;
    };
    for (const Join& j : {Join{record.HasPzBottom, kBottom, &Puzzle_obj::SetPzBottom,
                               "bottom"},
                          Join{record.HasPzTop, kTop, &Puzzle_obj::SetPzTop, "top"},
                          Join{record.HasPzLeft, kLeft, &Puzzle_obj::SetPzLeft, "left"},
                          Join{record.HasPzRight, kRight, &Puzzle_obj::SetPzRight,
                               "right"}}) {
      if (!j.set) continue;
      if (joinHolds(k, j.side)) {
        (po->*j.apply)();
      } else if (++droppedCount <= 5) {
        dropped.push_back(record.NameObj + " " + j.name);
      }
    }
  }
  if (droppedCount > 0) {
    std::string list;
    for (const std::string& d : dropped) list += (list.empty() ? "" : ", ") + d;
    if (droppedCount > dropped.size())
      list += " and " + std::to_string(droppedCount - dropped.size()) + " more";
    Log::Error("LoadGAME - " + SavePath() + ": " + std::to_string(droppedCount) +
               (droppedCount == 1 ? " join was" : " joins were") +
               " not restored, as the neighbour does not carry it or the side has none (" + list +
               "); those sides start unjoined");
  }
  if (!failure.empty()) return false;
  // The previous order of this game, kept beside the file: without it the
  // first piece taken after a resume would send the group left at the top
  // below every piece.
  if (settings->HasOldSort()) old_sort = settings->GetOldSort();
  return true;
}

// ---- Play aids -------------------------------------------------------------------

namespace {

// How much room a piece needs around its centre so that no tab of its
// neighbour reaches it: the body plus a third of a cell on each side (the
// tabs), a little more, taken square since a turned piece lies across.
float Footprint(Vec2 cell) { return std::max(cell.x, cell.y) * (5.0f / 3.0f) * 1.1f; }

}  // namespace

float Puzzle_Field::LiftPixels() const { return Screen::MillimetresToPixels(LiftMillimetres); }

float Puzzle_Field::MarginPixels() const { return Screen::MillimetresToPixels(MarginMillimetres); }

float Puzzle_Field::TouchLift(int fingerId) const {
  return liftFinger_ >= 0 && fingerId == liftFinger_ ? LiftPixels() : 0.0f;
}

void Puzzle_Field::TakeNearest(Vec3 point) {
  Camera* camera = Camera::main();
  if (!camera || Screen::height() <= 0) return;
  const float worldPerPixel = 2.0f * camera->orthographicSize / float(Screen::height());
  const float margin = MarginPixels() * worldPerPixel;
  Puzzle_obj* best = nullptr;
  float bestDistance2 = margin * margin;
  int bestOrder = 0;
  for (const ListPuzzle& lp : sr_puzzles) {
    Puzzle_obj* po = lp.po.get();
    const SpriteRenderer* sr = lp.sr.get();
    if (!po || !sr) continue;
    const float dx = std::max({po->pMin.x - point.x, 0.0f, point.x - po->pMax.x});
    const float dy = std::max({po->pMin.y - point.y, 0.0f, point.y - po->pMax.y});
    const float d2 = dx * dx + dy * dy;
    // The nearest; at the same distance the one drawn on top.
    if (d2 < bestDistance2 || (best && d2 == bestDistance2 && sr->sortingOrder > bestOrder) ||
        (!best && d2 <= bestDistance2)) {
      best = po;
      bestDistance2 = d2;
      bestOrder = sr->sortingOrder;
    }
  }
  if (!best) return;
  best->SetDeltaMouse(point);
  AddMovePuzzle(&best->gameObject());
}

Vec2 Puzzle_Field::CellSize() const {
  for (const ListPuzzle& lp : sr_puzzles)
    if (const Puzzle_obj* po = lp.po.get())
      if (po->Sp) return po->Sp->bounds().size();
  return {0, 0};
}

int Puzzle_Field::GetPlaced() const {
  const int biggest = groups_.BiggestSize();
  if (biggest >= 2) return biggest;
  return IsEnd ? GetPieceCount() : 0;
}

Sprite::Bounds Puzzle_Field::GetPicturePlace() const {
  const int nx = Columns();
  const int ny = std::max(int(SizeField.y), 1);
  const Vec2 cell = CellSize();
  const Vec2 size{float(nx) * cell.x, float(ny) * cell.y};
  Vec2 centre = transform().position().xy();
  const int member = groups_.BiggestMember();
  if (groups_.BiggestSize() >= 2 && member >= 0 && size_t(member) < sr_puzzles.size()) {
    if (const SceneObject* go = sr_puzzles[size_t(member)].go.get()) {
      // The finished picture on the grid of the biggest group: piece (r, c)
      // lies (c - (nx - 1) / 2) cells right of the centre and (r - (ny - 1) / 2) below.
      const int r = member / nx, c = member % nx;
      const Vec3 p = go->transform().position();
      centre = {p.x + (float(nx - 1) * 0.5f - float(c)) * cell.x,
                p.y + (float(r) - float(ny - 1) * 0.5f) * cell.y};
    }
  }
  return {{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f},
          {centre.x + size.x * 0.5f, centre.y + size.y * 0.5f}};
}

void Puzzle_Field::CollectPreview(std::vector<DrawItem>& world) const {
  if (!preview_ || !Sp || !Sp->texture() || sr_puzzles.empty()) return;
  if (!gameObject().activeInHierarchy()) return;
  const Sprite::Bounds place = GetPicturePlace();
  const Sprite::Bounds b = Sp->bounds();
  const Vec2 size = b.size(), want = place.size();
  if (size.x <= 0 || size.y <= 0) return;
  DrawItem item;
  item.sprite = Sp.get();
  item.color = {1, 1, 1, 0.38f};
  item.scale = {want.x / size.x, want.y / size.y, 1};
  const Vec2 centre = place.center();
  const Vec2 pivotOffset{b.center().x * item.scale.x, b.center().y * item.scale.y};
  item.position = {centre.x - pivotOffset.x, centre.y - pivotOffset.y, 0};
  // Above the background (the lowest layer), below every piece (layer 0).
  item.layer = -1;
  world.push_back(item);
}

bool Puzzle_Field::CanMovePieces() const {
  return settings && !IsEnd && !IsPause && !is_move_puzzle;
}

bool Puzzle_Field::CanUndo() const { return CanMovePieces() && history_.CanUndo(); }

bool Puzzle_Field::Undo() {
  if (!CanMovePieces()) return false;
  if (history_.Pending()) EndMove();
  if (!history_.Undo(sr_puzzles, Columns())) return false;
  groups_.Rebuild(sr_puzzles, Columns());
  SaveGAME();
  return true;
}

void Puzzle_Field::EndMove() {
  endMoveScheduled_ = false;
  std::vector<std::pair<int, int>> joined;
  if (history_.End(sr_puzzles, Columns(), CellSize(), &joined))
    for (const auto& [a, b] : joined) groups_.Join(a, b);
  if (!IsEnd) SaveUndo();
}

Routine Puzzle_Field::EndMoveAfterTicks() {
  // A wait of no time ends in this frame's resume step, after every frame tick.
  co_await WaitSeconds(0);
  if (endMoveScheduled_) EndMove();
}

void Puzzle_Field::MoveAsOne(const std::vector<std::pair<int, Vec3>>& targets) {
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
  if (!CanMovePieces()) return 0;
  const int nx = Columns();
  const int ny = std::max(int(SizeField.y), 1);
  const int n = int(sr_puzzles.size());
  const Vec2 cell = CellSize();
  if (n == 0 || cell.x <= 0 || cell.y <= 0) return 0;

  // The loose edge pieces, each with the side of the picture it belongs to
  // (0 top, 1 right, 2 bottom, 3 left; a corner goes with the top or bottom
  // row) and where along that side, clockwise from the top-left corner: the
  // top row left to right, the right column down, the bottom row right to
  // left, the left column up.
  struct Edge {
    int i;
    int side;
    float along;  // 0..1 along the side
  };
  std::vector<Edge> edges;
  for (int k = 0; k < n; ++k) {
    const Puzzle_obj* po = sr_puzzles[size_t(k)].po.get();
    if (!po || po->GetPzTop() || po->GetPzBottom() || po->GetPzLeft() || po->GetPzRight()) continue;
    const int r = k / nx, c = k % nx;
    if (r == 0)
      edges.push_back({k, 0, (float(c) + 0.5f) / float(nx)});
    else if (r == ny - 1)
      edges.push_back({k, 2, (float(nx - 1 - c) + 0.5f) / float(nx)});
    else if (c == nx - 1)
      edges.push_back({k, 1, (float(r) + 0.5f) / float(ny)});
    else if (c == 0)
      edges.push_back({k, 3, (float(ny - 1 - r) + 0.5f) / float(ny)});
  }
  if (edges.empty()) return 0;
  std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return a.side != b.side ? a.side < b.side : a.along < b.along;
  });

  // Rings around the place, one footprint apart; the pieces are dealt to
  // the rings in turn, so each ring holds every R-th piece and each piece
  // stays near its side. R is the least number of rings with room for all.
  const Sprite::Bounds place = GetPicturePlace();
  const float s = Footprint(cell);
  auto ringRect = [&](int k) {
    const float m = s * (0.75f + float(k));
    return Sprite::Bounds{{place.min.x - m, place.min.y - m}, {place.max.x + m, place.max.y + m}};
  };
  auto perimeter = [](const Sprite::Bounds& b) {
    return 2.0f * ((b.max.x - b.min.x) + (b.max.y - b.min.y));
  };
  const size_t count = edges.size();
  int rings = 1;
  while (size_t(perimeter(ringRect(0)) / s) * size_t(rings) < count + size_t(rings)) ++rings;

  // A point `d` along the ring's rim, clockwise from its top-left corner.
  auto pointOn = [](const Sprite::Bounds& b, float d) -> Vec2 {
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    if (d <= w) return {b.min.x + d, b.max.y};
    d -= w;
    if (d <= h) return {b.max.x, b.max.y - d};
    d -= h;
    if (d <= w) return {b.max.x - d, b.min.y};
    d -= w;
    return {b.min.x, b.min.y + std::min(d, h)};
  };
  // Where a side begins along the rim, and its length.
  auto sideStart = [](const Sprite::Bounds& b, int side) {
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    const float starts[] = {0, w, w + h, w + h + w};
    return starts[side];
  };
  auto sideLength = [](const Sprite::Bounds& b, int side) {
    return side % 2 == 0 ? b.max.x - b.min.x : b.max.y - b.min.y;
  };
  auto apart = [s](Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) >= s || std::fabs(a.y - b.y) >= s;
  };

  std::vector<std::pair<int, Vec3>> targets;
  targets.reserve(count);
  for (int ring = 0; ring < rings; ++ring) {
    const Sprite::Bounds b = ringRect(ring);
    const float length = perimeter(b);
    std::vector<const Edge*> mine;
    for (size_t q = size_t(ring); q < count; q += size_t(rings)) mine.push_back(&edges[q]);
    if (mine.empty()) continue;
    // Each piece at its own place along its side, pushed on until it lies a
    // footprint clear of the one before (around a corner too); when that
    // runs past the end of the rim, evenly spaced instead.
    std::vector<float> at(mine.size());
    for (size_t q = 0; q < mine.size(); ++q) {
      at[q] = sideStart(b, mine[q]->side) + mine[q]->along * sideLength(b, mine[q]->side);
      if (q > 0) {
        at[q] = std::max(at[q], at[q - 1] + s);
        while (at[q] < length && !apart(pointOn(b, at[q]), pointOn(b, at[q - 1])))
          at[q] += s * 0.125f;
      }
    }
    if (mine.size() > 1 &&
        (at.back() > length || !apart(pointOn(b, at.back()), pointOn(b, at.front())))) {
      const float step = length / float(mine.size());
      for (size_t q = 0; q < mine.size(); ++q) at[q] = step * (float(q) + 0.5f);
    }
    for (size_t q = 0; q < mine.size(); ++q) {
      const Vec2 p = pointOn(b, std::fmod(at[q], length));
      const SceneObject* go = sr_puzzles[size_t(mine[q]->i)].go.get();
      targets.push_back({mine[q]->i, {p.x, p.y, go ? go->transform().position().z : 0}});
    }
  }
  MoveAsOne(targets);
  if (extent) {
    const Sprite::Bounds outer = ringRect(rings - 1);
    const float half = s * 0.5f;
    *extent = {{outer.min.x - half, outer.min.y - half}, {outer.max.x + half, outer.max.y + half}};
  }
  return int(targets.size());
}

int Puzzle_Field::FindPieces(Vec2 viewMin, Vec2 viewMax) {
  if (!CanMovePieces()) return 0;
  const Vec2 cell = CellSize();
  if (sr_puzzles.empty() || cell.x <= 0 || cell.y <= 0) return 0;
  if (!(viewMax.x > viewMin.x) || !(viewMax.y > viewMin.y)) return 0;
  const Vec2 half = cell * 0.5f;
  auto inside = [&](const Puzzle_obj* po) {
    const Vec3 p = po->transform().position();
    return p.x - half.x >= viewMin.x && p.x + half.x <= viewMax.x && p.y - half.y >= viewMin.y &&
           p.y + half.y <= viewMax.y;
  };

  // Spots of one footprint each over the view; a spot is taken when any
  // piece in view (with its tabs) reaches into it.
  const float s = Footprint(cell);
  const int cols = std::max(int((viewMax.x - viewMin.x) / s), 1);
  const int rows = std::max(int((viewMax.y - viewMin.y) / s), 1);
  const Vec2 origin{(viewMin.x + viewMax.x) * 0.5f - float(cols) * s * 0.5f,
                    (viewMin.y + viewMax.y) * 0.5f - float(rows) * s * 0.5f};
  std::vector<char> taken(size_t(cols) * size_t(rows), 0);
  std::vector<int> lost;
  const Vec2 reach{cell.x * (0.5f + 1.0f / 3.0f), cell.y * (0.5f + 1.0f / 3.0f)};
  for (size_t k = 0; k < sr_puzzles.size(); ++k) {
    const Puzzle_obj* po = sr_puzzles[k].po.get();
    if (!po) continue;
    const bool lone =
        !po->GetPzTop() && !po->GetPzBottom() && !po->GetPzLeft() && !po->GetPzRight();
    if (lone && !inside(po)) {
      lost.push_back(int(k));
      continue;
    }
    const Vec3 p = po->transform().position();
    const int x0 = std::max(int(std::floor((p.x - reach.x - origin.x) / s)), 0);
    const int x1 = std::min(int(std::floor((p.x + reach.x - origin.x) / s)), cols - 1);
    const int y0 = std::max(int(std::floor((p.y - reach.y - origin.y) / s)), 0);
    const int y1 = std::min(int(std::floor((p.y + reach.y - origin.y) / s)), rows - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) taken[size_t(y) * size_t(cols) + size_t(x)] = 1;
  }
  if (lost.empty()) return 0;

  std::vector<int> free;
  for (int k = 0; k < cols * rows; ++k)
    if (!taken[size_t(k)]) free.push_back(k);
  // With too few free spots the rest go on the taken ones, in order.
  std::vector<int> spots = free;
  for (int k = 0; spots.size() < lost.size(); k = (k + 1) % (cols * rows)) spots.push_back(k);

  // Each lost piece on the free spot nearest to where it lies, so pieces
  // come in from their own side.
  std::vector<char> used(spots.size(), 0);
  std::vector<std::pair<int, Vec3>> targets;
  targets.reserve(lost.size());
  size_t firstUnused = 0;
  for (int i : lost) {
    const SceneObject* go = sr_puzzles[size_t(i)].go.get();
    const Vec3 p = go ? go->transform().position() : Vec3{};
    while (firstUnused < spots.size() && used[firstUnused]) ++firstUnused;
    size_t best = firstUnused;
    float bestD = std::numeric_limits<float>::max();
    const size_t searchEnd = std::min(spots.size(), free.size());
    for (size_t q = firstUnused; q < searchEnd; ++q) {
      if (used[q]) continue;
      const int x = spots[q] % cols, y = spots[q] / cols;
      const float cx = origin.x + (float(x) + 0.5f) * s, cy = origin.y + (float(y) + 0.5f) * s;
      const float d = (cx - p.x) * (cx - p.x) + (cy - p.y) * (cy - p.y);
      if (d < bestD) {
        bestD = d;
        best = q;
      }
    }
    if (best >= spots.size()) break;
    used[best] = 1;
    const int x = spots[best] % cols, y = spots[best] / cols;
    targets.push_back(
        {i, {origin.x + (float(x) + 0.5f) * s, origin.y + (float(y) + 0.5f) * s, p.z}});
  }
  MoveAsOne(targets);
  return int(targets.size());
}

void Puzzle_Field::LoadUndo(uint64_t game) {
  const std::string path = UndoPath();
  std::string text, error;
  if (!ReadFile(path, text, &error)) {
    Log::Info("Undo history - " + error + "; undo starts from here");
    return;
  }
  MoveHistory loaded;
  MoveHistory::FileHeader header;
  if (!loaded.Deserialize(text, GetPieceCount(), header, error)) {
    Log::Error("Undo history - " + path + ": " + error + "; undo starts from here");
    return;
  }
  if (!settings || header.game != game || header.pieces != GetPieceCount() ||
      header.complexity != int32_t(settings->GetComplexity()) ||
      header.level != settings->GetLevel()) {
    Log::Info("Undo history - " + path + " belongs to another saved game; undo starts from here");
    return;
  }
  // Stored positions are local to the board as it stood then; the restored
  // pieces took their world positions on the board as it stands now.
  loaded.Translate(header.board - transform().position());
  history_ = std::move(loaded);
}

void Puzzle_Field::SaveUndo() {
  if (!settings || gameChecksum_ == 0) return;
  if (undoWrittenFor_ == gameChecksum_ && undoWrittenVersion_ == history_.version()) return;
  MoveHistory::FileHeader header;
  header.complexity = int32_t(settings->GetComplexity());
  header.level = settings->GetLevel();
  header.pieces = GetPieceCount();
  header.game = gameChecksum_;
  header.board = gameBoardAt_;
  // Written by the saved game's writer, after the saved game it pairs with.
  pendingUndo_.push_back(BackgroundWriter::Global().Write(
      UndoPath(), [text = history_.Serialize(header)](std::string& out, std::string&) {
        out = text;
        return true;
      }));
  undoWrittenFor_ = gameChecksum_;
  undoWrittenVersion_ = history_.version();
}

}  // namespace snapfit
