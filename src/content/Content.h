#pragma once
// What the scene set-ups ask of the game's content (ContentList): sprites
// of its pictures, its sound clips, and the preload work that decodes its
// pictures before a scene, or fetches the chosen ones first where the
// platform fetches pictures on first need (the browser build).
//
// Bad content never stops the game: a picture or sound that is missing or
// cannot be decoded is logged (what failed and what the game does instead)
// and left out, or shown as a placeholder where its place in a list counts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentList.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Content final {
 public:
  // The asset folder: $SNAPFIT_ASSETS when set and not empty, else the
  // source tree's assets folder (SNAPFIT_SOURCE_DIR + "/assets").
  static std::string DefaultRoot();
  // The content of the process, read from DefaultRoot() on first use (or
  // from the root given to UseRoot). Main thread, except Preload.
  static Content& Global();
  // Re-reads the global content from `root` (the program's asset option, tests).
  // Call it before scenes load; decoded pictures stay cached (PictureCache).
  static void UseRoot(const std::string& root);

  // Reads `root` + "/content.json".
  explicit Content(std::string root);

  // The lists as read from content.json, and the asset root.
  const ContentList& list() const { return list_; }

  // The level pictures, in list order, each sprite named after its level's
  // title (centre pivot, 100 pixels per unit). A picture that cannot be
  // decoded is shown as a plain placeholder, so the level numbers that stars
  // and the saved game use stay those of the list. A picture the platform
  // fetches on first need is a stand-in (StandIns) until it is in.
  std::vector<std::shared_ptr<Sprite>> LevelSprites() const;
  // The background pictures, each named after its file; a placeholder stands
  // in for one that cannot be decoded, so stored background numbers hold.
  std::vector<std::shared_ptr<Sprite>> BackgroundSprites() const;
  // The tab mask, or null when it cannot be decoded.
  std::shared_ptr<Sprite> MaskSprite() const;
  // The menu or game tracks whose files exist, streamed.
  std::vector<std::shared_ptr<AudioClip>> MusicClips(bool game) const;
  // The click, the snap of pieces joining and the chime of a finished
  // picture, held in memory; null when the file is missing.
  std::shared_ptr<AudioClip> ClickClip() const;
  std::shared_ptr<AudioClip> SnapClip() const;
  std::shared_ptr<AudioClip> FinishClip() const;

  // Decodes every picture of the content not yet cached, using several
  // threads, reporting progress from 0 to 1. Safe on a worker thread.
  void Preload(const std::function<void(float)>& progress) const;
  // The same work as Preload as steps, for a program without threads or
  // whose preloads run as steps (the engine runs them across frames).
  std::vector<PreloadStep> PreloadSteps() const;
  // The steps of the game scene that fetch and decode the level picture
  // `level` and the background `background` (positions in their lists;
  // others are ignored) where they wait to be fetched; none where they are
  // here and decoded.
  std::vector<PreloadStep> GameFetchSteps(int level, int background) const;

 private:
  // The pictures of the content that are here (not waiting to be fetched).
  std::vector<std::string> PicturePaths() const;
  // A sprite over each picture of `files`, named names[i]: a stand-in for
  // one not here yet, a placeholder for one that cannot be decoded.
  std::vector<std::shared_ptr<Sprite>> Sprites(const std::vector<std::string>& files,
                                               const std::vector<std::string>& names) const;

  ContentList list_;
};

}  // namespace snapfit
