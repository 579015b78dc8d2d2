#pragma once
// The decoded pictures of the process, by full path: each picture is decoded
// once, and scene loads after the first reuse its texture. Thread safe, so a
// scene's preload can fill it on the engine's worker thread. A picture that
// cannot be decoded is logged once and kept as null, not tried again.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Texture.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {

class PictureCache final {
 public:
  // The picture at `path` (a full path) from the cache, decoded now when not
  // there yet. Null when it cannot be decoded; that is logged once.
  static std::shared_ptr<Texture> Picture(const std::string& path);
  // `path` was decoded already, or found bad.
  static bool Has(const std::string& path);
  // Keeps `image`, decoded elsewhere (the page's decode worker), as the
  // picture at `path`, unless another decode got there first: the cache
  // keeps the first. Returns the texture kept.
  static std::shared_ptr<Texture> Keep(const std::string& path, Bitmap&& image);
  // Each picture decoded so far keeps no CPU copy once the GPU holds it
  // (Texture::ReleasePixelsOnceUploaded; at once where it does already),
  // and those not in `drawn` give theirs up now: a game, once cut, only
  // draws its pictures. A CPU reader or a renderer without a copy after
  // that (the next cut, the menu's tiles) decodes the file again.
  static void KeepOnlyOnTheGpu(const std::vector<const Texture*>& drawn);
};

}  // namespace snapfit
