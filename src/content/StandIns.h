#pragma once
// Stand-ins for the pictures the platform fetches on first need (AssetFetch,
// the browser build). A stand-in is a sprite that shows the picture's
// preview at the picture's full size, so the level grid and the background
// tiles draw at once; once the picture is fetched and decoded, the same
// sprite shows the picture, and every holder draws it from its next frame.
// A preview the platform fetches too is asked for when its stand-in is made;
// until it is in, the stand-in shows a plain tile of the picture's shape
// (a preview that cannot be fetched is logged and the tile stays plain).
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class StandIns final {
 public:
  // The picture at `path` is one the platform fetches, and it is not here yet.
  static bool NotHereYet(const std::string& path);
  // A stand-in for the picture at `path`, `width` x `height` pixels, over its
  // preview at `preview`; null when the preview is neither here, nor fetched
  // by the platform, nor decodable.
  static std::shared_ptr<Sprite> Make(const std::string& path, const std::string& preview,
                                      int width, int height);
  // Fetches the stand-in's picture, once however often asked, then puts it
  // in its place (what Sprite::Fetch does once the content is in use).
  static void Fetch(const std::shared_ptr<Sprite>& sprite);
  // Steps for a scene's preload that fetch the picture at `path` (when not
  // here) and then decode it and put it in place of its stand-ins; a fetch
  // that fails is logged and the stand-ins stay. None when the picture is
  // here and decoded.
  static std::vector<PreloadStep> FetchSteps(const std::string& path);
  // The picture at `path` is decoded: every stand-in for it shows it now.
  static void Replace(const std::string& path);

 private:
  // Fetches `preview` (once for all its stand-ins) and shows it in each of
  // them that still stands in for its picture when it is in.
  static void AwaitPreview(const std::string& preview, const std::shared_ptr<Sprite>& sprite);
  // Logs that the picture at `path` could not be fetched, and why (`error`).
  static void LogFailedFetch(const std::string& path, const std::string& error);
};

}  // namespace snapfit
