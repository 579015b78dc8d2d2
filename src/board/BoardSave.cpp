#include "board/BoardSave.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/MoveHistory.h"
#include "board/Puzzle_Field.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveHealth.h"
#include "settings/Settings.h"

namespace snapfit {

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

std::string BoardSave::SavePath() { return PathJoin(DataFolder::Path(), "GAME.xml"); }

std::string BoardSave::UndoPath() { return PathJoin(DataFolder::Path(), "UNDO.xml"); }

// ---- GAME.xml --------------------------------------------------------------------

void BoardSave::Write(const Puzzle_Field& board, Settings* settings) {
  if (!settings) {
    Log::Error("SaveGAME - the settings component no longer exists; the game is not saved");
    return;
  }
  ++writes_;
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
  InitSave(**spare, board, *settings);
  std::shared_ptr<const XmlPuzzlesSave> doc = *spare;
  PendingSave save = StateOf(board);
  std::shared_ptr<uint64_t> checksum = save.checksum;
  Send(std::move(save), *settings,
       [doc, checksum](std::string& out, std::string& error) {
         if (!SerializeXmlPuzzlesSave(*doc, out, error)) return false;
         *checksum = TextChecksum(out);
         return true;
       });
}

std::function<bool(double)> BoardSave::WriteInParts(const Puzzle_Field& board, Settings* settings) {
  if (!settings) {
    Write(board, settings);  // says why nothing is saved
    return [](double) { return true; };
  }
  struct Parts {
    XmlPuzzlesSave doc;
    std::string text, error;
    std::function<bool(size_t, std::string&)> some;
    bool built = false;
    bool ok = false;
  };
  // Begun counts as written for the saves begun before it: a newer save in
  // parts (a drop after a drop) ends an older one as a Write does.
  ++writes_;
  auto parts = std::make_shared<Parts>();
  InitSave(parts->doc, board, *settings);
  parts->some = SerializeXmlPuzzlesSaveInParts(parts->doc, parts->text);
  PendingSave save = StateOf(board);
  return [this, parts, save, settings, since = writes_](double seconds) mutable {
    if (writes_ != since) return true;  // a newer save was written meanwhile
    if (!parts->built) {
      const auto from = std::chrono::steady_clock::now();
      do {
        parts->built = parts->some(64, parts->error);
      } while (!parts->built &&
               std::chrono::steady_clock::now() - from < std::chrono::duration<double>(seconds));
      return false;  // the file is written by the next call, in a frame of its own
    }
    ++writes_;
    std::shared_ptr<uint64_t> checksum = save.checksum;
    Send(std::move(save), *settings,
         [parts, checksum](std::string& out, std::string& error) {
           error = parts->error;
           if (!error.empty()) return false;
           out = std::move(parts->text);
           *checksum = TextChecksum(out);
           return true;
         });
    return true;
  };
}

BoardSave::PendingSave BoardSave::StateOf(const Puzzle_Field& board) const {
  PendingSave save;
  save.checksum = std::make_shared<uint64_t>(0);
  save.cutSeed = board.GetCutSeed();
  save.cutStyle = int32_t(board.Style);
  save.challenge = int32_t(board.Challenge);
  save.oldSort = board.GetOldSort();
  save.milliseconds = board.GetPlayMilliseconds();
  save.moves = board.GetMoves();
  save.boardAt = board.transform().position();
  // The view goes with the pieces' places, so a resumed game shows them where they were.
  if (const Camera* camera = Camera::main()) save.viewSize = camera->orthographicSize;
  return save;
}

void BoardSave::Send(PendingSave save, Settings& settings, BackgroundWriter::Build build) {
  save.ticket = BackgroundWriter::Global().Write(SavePath(), std::move(build));
  pendingSaves_.push_back(std::move(save));
  // Flagged now, as the game leaves it: a later clear (a restart) stands,
  // and a failure found when the outcome comes in clears it again. The
  // flag can only turn on here after the set-up's save or a failed one,
  // both written before the flag reaches its file.
  settings.SetLoading(true);
}

void BoardSave::Collect(Settings* settings, const MoveHistory& history, int pieces,
                        bool moveEnding) {
  while (!pendingSaves_.empty() && pendingSaves_.front().ticket->done()) {
    const PendingSave save = std::move(pendingSaves_.front());
    pendingSaves_.erase(pendingSaves_.begin());
    const BackgroundWriter::Ticket& t = *save.ticket;
    // The screens say so while the file cannot be written, until a save works again.
    if (t.ok())
      SaveHealth::Global().Worked(SaveHealth::Store::Game);
    else if (t.built())
      SaveHealth::Global().Failed(SaveHealth::Store::Game, t.error());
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
    // the cut's seed and style, the previous order, the clock, the moves and the view.
    settings->SetCutSeed(save.cutSeed);
    settings->SetGameCutStyle(save.cutStyle);
    settings->SetGameChallenge(save.challenge);
    settings->SetOldSort(save.oldSort);
    settings->SetGameTime(save.milliseconds);
    settings->SetGameMoves(save.moves);
    settings->SetViewSize(save.viewSize);
    gameChecksum_ = *save.checksum;
    gameBoardAt_ = save.boardAt;
    // A move about to end saves the history itself, with its record.
    if (!moveEnding) WriteUndo(history, pieces, settings);
    WriteTrays(pieces, settings);
  }
  traySave_.Collect();
  while (!pendingUndo_.empty() && pendingUndo_.front()->done()) {
    const BackgroundWriter::Ticket& t = *pendingUndo_.front();
    if (t.ok())
      SaveHealth::Global().Worked(SaveHealth::Store::Undo);
    else
      SaveHealth::Global().Failed(SaveHealth::Store::Undo, t.error());
    if (!t.ok()) {
      undoWrittenFor_ = 0;  // written again at the next chance
      Log::Error("Undo history - " + t.error() +
                 "; undo keeps working, but not after a restart");
    }
    pendingUndo_.erase(pendingUndo_.begin());
  }
}

void BoardSave::Finish(Settings* settings, const MoveHistory& history, int pieces,
                       bool moveEnding) {
  if (pendingSaves_.empty() && pendingUndo_.empty() && !traySave_.Busy()) return;
  BackgroundWriter::Global().Flush();
  Collect(settings, history, pieces, moveEnding);
}

void BoardSave::InitSave(XmlPuzzlesSave& doc, const Puzzle_Field& board, Settings& settings) const {
  const std::vector<ListPuzzle>& sr_puzzles = board.GetPuzzles();
  doc.compl_ = settings.GetComplexity();
  doc.level = settings.GetLevel();
  // Written only where the game needs them, so the difficulties' files of
  // the bundled pictures keep their form.
  if (const std::string* id = settings.OwnIdOf(doc.level))
    doc.picture = *id;
  else
    doc.picture.reset();
  if (doc.compl_ == Complexity::custom) {
    doc.columns = int32_t(board.SizeField.x);
    doc.rows = int32_t(board.SizeField.y);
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
    record.SortLayer = sr->sortingOrder();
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
  const SavedArea area = AreaOf(saveXs_, saveYs_, board.Sp.get());
  for (PuzzleSave& r : records) {
    if (area.Holds(r.pos) || !std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) continue;
    r.pos.x = std::clamp(r.pos.x, area.centre.x - area.reach, area.centre.x + area.reach);
    r.pos.y = std::clamp(r.pos.y, area.centre.y - area.reach, area.centre.y + area.reach);
    r.pos.z = std::clamp(r.pos.z, -area.reach, area.reach);
  }
}

BoardSave::Restored BoardSave::Read(const Puzzle_Field& board, Settings* settings) {
  Restored out;
  const std::string path = SavePath();
  std::string bytes, error;
  if (!ReadFile(path, bytes, &error, kSaveFileCap)) {
    Log::Error("LoadGAME - " + error + "; the fresh board stands");
    return out;
  }
  XmlPuzzlesSave doc;
  std::string ignored;
  if (!DeserializeXmlPuzzlesSave(bytes, doc, error, &ignored)) {
    Log::Error("LoadGAME - " + path + ": " + error + "; the fresh board stands");
    return out;
  }
  if (!ignored.empty())
    Log::Error("LoadGAME - " + path + ": the file is damaged: " + ignored +
               "; the rest of it is read as ever");
  if (!settings) {
    Log::Error("LoadGAME - " + path + ": the settings component no longer exists; nothing restored");
    return out;
  }
  const bool applied = InitLoad(doc, board, *settings, out, error);
  if (!applied) Log::Error("LoadGAME - " + path + ": " + error);
  // The undo history pairs with exactly this text of a game fully restored.
  if (applied && out.game) restoredChecksum_ = TextChecksum(bytes);
  return out;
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

// A count of damaged records and the first few of them, for one log line.
struct Examples {
  size_t most = 3;  // shown by name
  size_t count = 0;
  std::vector<std::string> shown;
  void Add(std::string what) {
    if (++count <= most) shown.push_back(std::move(what));
  }
  std::string Text() const {
    std::string list;
    for (const std::string& s : shown) list += (list.empty() ? "" : ", ") + s;
    if (count > shown.size()) list += " and " + std::to_string(count - shown.size()) + " more";
    return list;
  }
};

// "1 record repeats", "3 records repeat".
std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Coordinates(Vec3 p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

}  // namespace

bool BoardSave::InitLoad(const XmlPuzzlesSave& s, const Puzzle_Field& board, Settings& settings,
                         Restored& out, std::string& failure) const {
  const std::vector<ListPuzzle>& sr_puzzles = board.GetPuzzles();
  const Vec2 SizeField = board.SizeField;
  if (s.compl_ != settings.GetComplexity()) return true;
  // A bundled picture is known by its level number; an own picture by its
  // id, since removing another one can move it up a place. A game of another
  // grid for the chosen count is not this game either.
  if (const std::string* id = settings.OwnIdOf(settings.GetLevel())) {
    if (s.picture != *id) return true;
  } else if (s.picture || s.level != settings.GetLevel()) {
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
  const SavedArea area = AreaOf(xs, ys, board.Sp.get());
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
  out.game = true;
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
  Examples dropped{5};
  // Records no writer makes, repaired or refused one by one: each kind
  // logged once with a few of its names.
  std::vector<int> restoredTimes(count, 0);
  Examples repeated, strangers;

  for (const PuzzleSave& record : *s.puzzleSave) {
    failure = RecordFailure(record, count);
    if (!failure.empty()) break;
    if (!applies(record)) {
      strangers.Add("\"" + record.NameObj + "\" at " + std::to_string(record.i));
      continue;
    }
    const size_t k = size_t(record.i);
    if (restoredTimes[k]++ > 0) repeated.Add(record.NameObj);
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
      } else {
        dropped.Add(record.NameObj + " " + j.name);
      }
    }
  }
  if (dropped.count > 0) {
    Log::Error("LoadGAME - " + SavePath() + ": " +
               Counted(dropped.count, "join was", "joins were") +
               " not restored, as the neighbour does not carry it or the side has none (" +
               dropped.Text() + "); those sides start unjoined");
  }
  std::vector<std::string> damage;
  if (repeated.count > 0)
    damage.push_back(Counted(repeated.count, "record repeats", "records repeat") +
                     " a piece already restored (" + repeated.Text() +
                     "): the last of each places the piece, the joins of all are kept");
  if (strangers.count > 0)
    damage.push_back(Counted(strangers.count, "record names", "records name") +
                     " no piece of the board at its index (" + strangers.Text() + "): skipped");
  if (failure.empty()) {
    Examples missing;
    for (size_t k = 0; k < count; ++k)
      if (restoredTimes[k] == 0 && sr_puzzles[k].go) missing.Add(sr_puzzles[k].go->name());
    if (missing.count > 0)
      damage.push_back(Counted(missing.count, "piece", "pieces") + " of the board's " +
                       std::to_string(count) + " have no record (" + missing.Text() +
                       "): they stay where the fresh cut put them");
  }
  if (!damage.empty()) {
    std::string text;
    for (const std::string& d : damage) text += (text.empty() ? "" : "; ") + d;
    Log::Error("LoadGAME - " + SavePath() + ": the file is damaged: " + text);
  }
  if (!failure.empty()) return false;
  // The previous order of this game, kept beside the file: without it the
  // first piece taken after a resume would send the group left at the top
  // below every piece.
  if (settings.HasOldSort()) out.oldSort = settings.GetOldSort();
  return true;
}

// ---- UNDO.xml --------------------------------------------------------------------

void BoardSave::ReadUndo(MoveHistory& history, int pieces, Settings* settings,
                         Vec3 boardAt) const {
  if (restoredChecksum_ == 0) return;
  const std::string path = UndoPath();
  std::string text, error;
  if (!ReadFile(path, text, &error)) {
    Log::Info("Undo history - " + error + "; undo starts from here");
    return;
  }
  MoveHistory loaded;
  MoveHistory::FileHeader header;
  if (!loaded.Deserialize(text, pieces, header, error)) {
    Log::Error("Undo history - " + path + ": " + error + "; undo starts from here");
    return;
  }
  if (!settings || header.game != restoredChecksum_ || header.pieces != pieces ||
      header.complexity != int32_t(settings->GetComplexity()) ||
      header.level != settings->GetLevel()) {
    Log::Info("Undo history - " + path + " belongs to another saved game; undo starts from here");
    return;
  }
  // Stored positions are local to the board as it stood then; the restored
  // pieces took their world positions on the board as it stands now.
  loaded.Translate(header.board - boardAt);
  history = std::move(loaded);
}

void BoardSave::WriteUndo(const MoveHistory& history, int pieces, Settings* settings) {
  if (!settings || gameChecksum_ == 0) return;
  if (undoWrittenFor_ == gameChecksum_ && undoWrittenVersion_ == history.version()) return;
  MoveHistory::FileHeader header;
  header.complexity = int32_t(settings->GetComplexity());
  header.level = settings->GetLevel();
  header.pieces = pieces;
  header.game = gameChecksum_;
  header.board = gameBoardAt_;
  // Written by the saved game's writer, after the saved game it pairs with.
  pendingUndo_.push_back(BackgroundWriter::Global().Write(
      UndoPath(), [text = history.Serialize(header)](std::string& out, std::string&) {
        out = text;
        return true;
      }));
  undoWrittenFor_ = gameChecksum_;
  undoWrittenVersion_ = history.version();
}

// ---- The trays' file ---------------------------------------------------------------

bool BoardSave::ReadTrays(Trays& trays, int pieces, Settings* settings) {
  return traySave_.Read(trays, pieces, settings, restoredChecksum_);
}

void BoardSave::WriteTrays(int pieces, Settings* settings) {
  if (trays_) traySave_.Write(*trays_, pieces, settings, gameChecksum_);
}

}  // namespace snapfit
