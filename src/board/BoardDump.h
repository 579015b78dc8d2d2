#pragma once
// The state dump's "board" and "pieces" sections, for scripts that watch or
// solve a game from outside:
//   "board":  {"IsEnd", "is_move_puzzle", "IsPause", "IsMove", "Min_pos": [x, y],
//              "Max_pos": [x, y], "max_sort", "old_sort"}
//   "pieces": in the board's list order, [{"name", "row", "col", "position": [x, y, z],
//              "rotation_z" (degrees), "body_world": [x0, y0, x1, y1],
//              "body_screen": [x0, y0, x1, y1], "order" (body sorting order),
//              "joins": [top, bottom, left, right], "isDown"}]
//   "trays":  {"open", "current", "trays": [{"name", "pieces": [index, ...]}],
//              "shown", "back" and "slots" (the strip's screen rectangles),
//              "cell" (a slot's side, pixels), "scroll", "visible": [{"slot",
//              "piece", "at": [x, y]}] (the shown tray's slots in sight)}
// Body rectangles are unturned, as hit tests take them, at the pieces' current
// places; screen rectangles are in pixels with the origin at the bottom left,
// through the main camera (or a view of the screen centred on the origin).
// Both are null when the loaded scenes hold no board.
#include <nlohmann/json.hpp>

namespace snapfit {

nlohmann::json DumpBoard();
nlohmann::json DumpPieces();
nlohmann::json DumpTrays();
// Registers the sections (replacing earlier registrations).
void RegisterBoardDumpSections();

}  // namespace snapfit
