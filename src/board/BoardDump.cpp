/*
 * Reports the state of the board, its pieces, the player's aids and the trays as JSON. Each
 * section function looks up the board anew through FindBoard and gives null when there is no
 * current engine or no board, so none depends on another having run first.
 * RegisterBoardDumpSections ties the functions to their section names.
 */
#include "board/BoardDump.h"

#include <algorithm>

#include "board/Puzzle_Field.h"
#include "pieces/Puzzle_obj.h"
#include "platform/core/DumpSections.h"
#include "platform/core/Engine.h"
#include "platform/gfx/Camera.h"

namespace snapfit {
namespace {

Puzzle_Field* FindBoard() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindObjectOfType<Puzzle_Field>() : nullptr;
}

}  // namespace

nlohmann::json DumpBoard() {
  const Puzzle_Field* board = FindBoard();
  if (!board) return nullptr;
  const Vec2 min = board->GetMinPos(), max = board->GetMaxPos();
  return {{"IsEnd", board->HasEnd()},        {"is_move_puzzle", board->Get_is_move_puzzle()},
          {"IsPause", board->GetPause()},    {"IsMove", board->GetIsMove()},
          {"Min_pos", {min.x, min.y}},       {"Max_pos", {max.x, max.y}},
          {"max_sort", board->GetMaxSort()}, {"old_sort", board->GetOldSort()},
          {"grid", {int(board->SizeField.x), int(board->SizeField.y)}},
          {"play_ms", board->GetPlayMilliseconds()}, {"moves", board->GetMoves()}};
}

nlohmann::json DumpPieces() {
  const Puzzle_Field* board = FindBoard();
  if (!board) return nullptr;
  const CameraView view = Camera::MainView();
  // At least 1, since the row and column below divide by it. The place in the list gives both:
  // with 4 columns, k = 6 is row 1, column 2.
  const int columns = std::max(int(board->SizeField.x), 1);
  // An empty array, unlike null, tells the reader that a board exists.
  nlohmann::json out = nlohmann::json::array();
  // A board still loading in steps lists its pieces once it is whole, as it
  // is drawn.
  if (board->IsLoading()) return out;
  const auto& pieces = board->GetPuzzles();
  for (size_t k = 0; k < pieces.size(); ++k) {
    const ListPuzzle& lp = pieces[k];
    const SceneObject* go = lp.go.get();
    const Puzzle_obj* po = lp.po.get();
    const SpriteRenderer* sr = lp.sr.get();
    // k still counts a skipped piece, so the rows and columns of the others stay right.
    if (!go || !po || !sr) continue;
    const Vec3 p = go->transform().position();
    // The body rectangle where the piece is now (pMin / pMax wait for the
    // piece's next tick, e.g. while the game is paused and the view pans).
    const Vec2 half = po->Sp ? po->Sp->bounds().size() * 0.5f : Vec2{0, 0};
    // For a piece at (3, 1) with a body 2 wide and 1 high, half is (1, 0.5) and the corners are
    // (2, 0.5) and (4, 1.5). Without a sprite both corners are the piece's own position.
    const Vec2 min{p.x - half.x, p.y - half.y}, max{p.x + half.x, p.y + half.y};
    const Vec3 s0 = WorldToScreen(view, {min.x, min.y, 0});
    // The two projected corners are sorted again below, so body_screen lists the smaller
    // coordinates first whichever way the view maps them.
    const Vec3 s1 = WorldToScreen(view, {max.x, max.y, 0});
    out.push_back({
        {"name", go->name()},
        {"row", int(k) / columns},
        {"col", int(k) % columns},
        {"position", {p.x, p.y, p.z}},
        {"rotation_z", go->transform().eulerZ()},
        {"body_world", {min.x, min.y, max.x, max.y}},
        {"body_screen",
         {std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::max(s0.x, s1.x), std::max(s0.y, s1.y)}},
        {"order", sr->sortingOrder()},
        {"joins", {po->GetPzTop(), po->GetPzBottom(), po->GetPzLeft(), po->GetPzRight()}},
        {"isDown", po->GetIsDown()},
    });
  }
  return out;
}

nlohmann::json DumpAids() {
  const Puzzle_Field* board = FindBoard();
  if (!board) return nullptr;
  const Sprite::Bounds place = board->GetPicturePlace();
  return {{"undo", board->GetUndoCount()},
          {"can_undo", board->CanUndo()},
          {"placed", board->GetPlaced()},
          {"pieces", board->GetPieceCount()},
          {"preview", board->GetPreview()},
          {"place", {place.min.x, place.min.y, place.max.x, place.max.y}},
          {"lift_px", board->LiftPixels()},
          {"margin_px", board->MarginPixels()}};
}

nlohmann::json DumpTrays() {
  const Puzzle_Field* board = FindBoard();
  if (!board) return nullptr;
  const Trays& trays = board->GetTrays();
  const TrayStrip& strip = board->GetStrip();
  // Gives two corners, not a corner and a size: x 10, y 20, width 100, height 50 becomes 10, 20,
  // 110, 70.
  auto rect = [](const Rect& r) { return nlohmann::json{r.x, r.y, r.x + r.width, r.y + r.height}; };
  nlohmann::json list = nlohmann::json::array();
  for (int t = 0; t < Trays::kCount; ++t)
    list.push_back({{"name", trays.Name(t)}, {"pieces", trays.Pieces(t)}});
  // The slots in sight of the shown tray: which piece, and its centre on the screen.
  nlohmann::json visible = nlohmann::json::array();
  const std::vector<int32_t>& shown = trays.Pieces(trays.Current());
  // The range is half open, so the slot numbered last is not listed. k counts from the start of
  // the tray, not from the first slot in sight, and therefore indexes shown directly.
  const auto [first, last] = strip.Visible(trays.Current(), int(shown.size()));
  for (int k = first; k < last; ++k) {
    const Vec2 at = strip.SlotCentre(trays.Current(), k);
    visible.push_back({{"slot", k}, {"piece", shown[size_t(k)]}, {"at", {at.x, at.y}}});
  }
  return {{"open", trays.Open()},
          {"current", trays.Current()},
          {"trays", list},
          {"shown", strip.Shown()},
          {"back", rect(strip.Back())},
          {"slots", rect(strip.Slots())},
          {"cell", strip.Cell()},
          {"scroll", strip.Scroll(trays.Current())},
          {"visible", visible}};
}

// DumpAids is not declared in the header, so it must stay defined above this function.
void RegisterBoardDumpSections() {
  RegisterDumpSection("board", DumpBoard);
  RegisterDumpSection("pieces", DumpPieces);
  RegisterDumpSection("aids", DumpAids);
  RegisterDumpSection("trays", DumpTrays);
}

}  // namespace snapfit
