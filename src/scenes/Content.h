#pragma once
// The game's content as listed in assets/content.json: level pictures with
// their titles, grid sizes per difficulty, backgrounds, music tracks, the
// click sound, fonts and the tab mask. It gives the scene set-ups their
// editor-set values (sprites, sizes, clips).
//
// Pictures are decoded once per process: a process-wide cache keeps every
// decoded texture (and its sprite) by file path, so scene loads after the
// first reuse them. Decoding is thread safe, so a scene's preload can warm
// the cache on the engine's worker thread.
//
// Bad content never stops the game: a missing or damaged content.json, an
// entry without a file, a picture or sound that is missing or cannot be
// decoded is logged (what failed and what the game does instead) and left out.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

struct PreloadStep;

class Content final {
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
  static constexpr int kMinCellPixels = 8;

  // The asset folder: $SNAPFIT_ASSETS when set and not empty, else the
  // source tree's assets folder (SNAPFIT_SOURCE_DIR + "/assets").
  static std::string DefaultRoot();
  // The content of the process, read from DefaultRoot() on first use (or
  // from the root given to UseRoot). Main thread, except Preload.
  static Content& Global();
  // Re-reads the global content from `root` (the program's asset option, tests).
  // Call it before scenes load; decoded pictures stay cached.
  static void UseRoot(const std::string& root);

  // Reads `root` + "/content.json".
  explicit Content(std::string root);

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
  const std::string& font() const { return font_; }
  const std::string& fontBold() const { return fontBold_; }
  const std::string& icons() const { return icons_; }
  const std::string& iconCodes() const { return iconCodes_; }
  const std::string& mask() const { return mask_; }

  // Settings' grid sizes: x = columns, y = rows, in difficulty order.
  std::vector<Vec2> SizeFieldComplexity() const;
  // The level pictures, in list order, each sprite named after its level's
  // title (centre pivot, 100 pixels per unit). A picture that cannot be
  // decoded is shown as a plain placeholder, so the level numbers that stars
  // and the saved game use stay those of the list.
  std::vector<std::shared_ptr<Sprite>> LevelSprites() const;
  // The background pictures, each named after its file; a placeholder stands
  // in for one that cannot be decoded, so stored background numbers hold.
  std::vector<std::shared_ptr<Sprite>> BackgroundSprites() const;
  // The tab mask, or null when it cannot be decoded.
  std::shared_ptr<Sprite> MaskSprite() const;
  // The menu or game tracks whose files exist, streamed.
  std::vector<std::shared_ptr<AudioClip>> MusicClips(bool game) const;
  // The click, held in memory; null when the file is missing.
  std::shared_ptr<AudioClip> ClickClip() const;

  // Decodes every picture of the content not yet cached, using several
  // threads, reporting progress from 0 to 1. Safe on a worker thread.
  void Preload(const std::function<void(float)>& progress) const;
  // The same work as Preload, one step per picture not decoded yet, for a
  // program without threads (the engine runs the steps across frames).
  std::vector<PreloadStep> PreloadSteps() const;

  // The decoded picture at `path` (a full path) from the cache, decoded now
  // when not there yet. Null when it cannot be decoded; that is logged once.
  static std::shared_ptr<Texture> Picture(const std::string& path);

  // ---- Pictures fetched when first needed (the browser build) ----
  // A picture the platform fetches on first need (AssetFetch) stands in as
  // its preview, "web/thumbs/<folder>/<name>.jpg" under the asset root, with
  // its full size from "web/thumbs/sizes.json": the level grid and the
  // background tiles draw at once. A preview the platform fetches too is
  // asked for when its stand-in is made; until it is in, the stand-in shows
  // a plain tile of the picture's shape, then the preview (a preview that
  // cannot be fetched is logged and the tile stays plain). Where every file
  // is here (the desktop) no preview is used.
  //
  // Steps for a scene's preload that fetch `path` (when not here) and then
  // decode it and put it in place of its stand-ins; a fetch that fails is
  // logged and the stand-ins stay. None when the picture is here and decoded.
  std::vector<PreloadStep> FetchSteps(const std::string& path) const;
  // The steps of the game scene: the level picture `level` and the
  // background `background` (positions in their lists; others are ignored).
  std::vector<PreloadStep> GameFetchSteps(int level, int background) const;
  // Fetches the stand-in's picture, then puts it in its place (what
  // Sprite::Fetch does once the content is in use).
  static void FetchStandIn(const std::shared_ptr<Sprite>& sprite);
  // The picture at `path` is decoded: every stand-in for it shows it now.
  static void ReplaceStandIns(const std::string& path);

 private:
  // The pictures of the content that are here (not waiting to be fetched).
  std::vector<std::string> PicturePaths() const;
  // A stand-in for the picture `file` (not here yet) over its preview, or
  // null when it has none.
  std::shared_ptr<Sprite> StandIn(const std::string& file) const;
  // A sprite over each picture of `files`, named names[i]; a placeholder for
  // one that cannot be decoded.
  std::vector<std::shared_ptr<Sprite>> Sprites(const std::vector<std::string>& files,
                                               const std::vector<std::string>& names) const;

  // The full sizes of the pictures with previews (kPreviewSizes).
  void ReadPreviewSizes();
  // The size in pixels of the picture `file`: its own, or the one its
  // preview records when it is not here yet.
  bool FullSize(const std::string& file, int& width, int& height) const;
  // The preview's file of the picture `file` ("levels/x.jpg" → "web/thumbs/levels/x.jpg").
  static std::string PreviewOf(const std::string& file);
  static constexpr const char* kPreviewSizes = "web/thumbs/sizes.json";

  std::string root_;
  bool loaded_ = false;
  std::map<std::string, std::pair<int, int>> previewSizes_;
  std::vector<Level> levels_;
  std::vector<Size> sizes_;
  std::vector<std::string> backgrounds_;
  std::vector<std::string> menuMusic_;
  std::vector<std::string> gameMusic_;
  std::string click_, font_, fontBold_, icons_, iconCodes_, mask_;
};

}  // namespace snapfit
