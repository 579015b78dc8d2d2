#pragma once
// The game's content as listed in assets/content.json: level pictures with
// their titles, grid sizes per difficulty, backgrounds, music tracks, the
// click, snap and finish sounds, fonts and the tab mask; and, for the browser build, the full
// sizes of the pictures it fetches on first need (web/thumbs/sizes.json).
//
// Bad content never stops the game: a missing or damaged content.json, an
// entry without a file or a grid size out of bounds is logged (what failed
// and what the game does instead) and left out.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace snapfit {

class ContentList final {
 public:
  struct Level {
    std::string file;  // relative to the asset root
    std::string title;
  };
  struct Size {
    std::string name;
    int columns = 0;
    int rows = 0;
  };
  // A grid size in content.json has at most kMaxGridCells columns and rows,
  // and leaves cells of at least kMinCellPixels a side on every level
  // picture; any other is logged and left out (a cut of 2000 x 2000 cells
  // would take the game a quarter of an hour).
  static constexpr int kMaxGridCells = 200;
  // A cell narrower or lower than this many picture pixels would leave a tab
  // of two or three pixels.
  static constexpr int kMinCellPixels = 8;

  // Reads `root` + "/content.json".
  explicit ContentList(std::string root);

  const std::string& root() const { return root_; }
  // `file` under the asset root.
  std::string PathOf(const std::string& file) const;
  // content.json was read and parsed.
  bool loaded() const { return loaded_; }

  // The lists as written in content.json (entries without a file dropped).
  const std::vector<Level>& levels() const { return levels_; }
  const std::vector<Size>& sizes() const { return sizes_; }
  const std::vector<std::string>& backgrounds() const { return backgrounds_; }
  const std::vector<std::string>& menuMusic() const { return menuMusic_; }
  const std::vector<std::string>& gameMusic() const { return gameMusic_; }
  const std::string& click() const { return click_; }
  const std::string& snap() const { return snap_; }
  const std::string& finish() const { return finish_; }
  const std::string& font() const { return font_; }
  const std::string& fontBold() const { return fontBold_; }
  const std::string& icons() const { return icons_; }
  const std::string& iconCodes() const { return iconCodes_; }
  const std::string& mask() const { return mask_; }

  // Settings' grid sizes: x = columns, y = rows, in difficulty order.
  std::vector<Vec2> SizeFieldComplexity() const;

  // The size in pixels of the picture `file`: its own, or the one its
  // preview records when it is not here yet. False when neither is known.
  bool FullSize(const std::string& file, int& width, int& height) const;
  // The full path of the preview of the picture `file`
  // ("levels/x.jpg" → root + "/web/thumbs/levels/x.jpg").
  std::string PreviewPathOf(const std::string& file) const;

 private:
  // The full sizes of the pictures with previews (kPreviewSizes).
  void ReadPreviewSizes();
  static constexpr const char* kPreviewSizes = "web/thumbs/sizes.json";

  std::string root_;
  bool loaded_ = false;
  std::map<std::string, std::pair<int, int>> previewSizes_;
  std::vector<Level> levels_;
  std::vector<Size> sizes_;
  std::vector<std::string> backgrounds_;
  std::vector<std::string> menuMusic_;
  std::vector<std::string> gameMusic_;
  std::string click_, snap_, finish_, font_, fontBold_, icons_, iconCodes_, mask_;
};

}  // namespace snapfit
