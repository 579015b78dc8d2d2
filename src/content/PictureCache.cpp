/*
 * Keeps one texture per picture path for the whole process, shared by all threads behind one
 * mutex. Picture looks the path up, decodes outside the lock on a miss and stores the result
 * through Keep; whichever thread stores first wins, and the others get its entry. Failures are
 * stored too, so a bad file is not decoded again on each request.
 */
#include "content/PictureCache.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/core/Log.h"

namespace snapfit {
namespace {

// A null texture records a picture that failed.
struct Cache {
  std::mutex mutex;
  // Nothing here erases an entry, so a recorded failure lasts as long as the process.
  std::map<std::string, std::shared_ptr<Texture>> textures;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::shared_ptr<Texture> PictureCache::Picture(const std::string& path) {
  Cache& cache = TheCache();
  {
    // Released before decoding, so that threads can decode different pictures at once and Keep can
    // take the same non-recursive mutex.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.textures.find(path); it != cache.textures.end()) return it->second;
  }
  Bitmap image;
  std::string error;
  if (DecodeImageFile(path, image, &error)) return Keep(path, std::move(image));
  std::shared_ptr<Texture> tex;
  std::lock_guard lock(cache.mutex);
  // Another thread may have stored this path meanwhile; its entry is then returned, and the
  // failure is logged just by the thread that inserted the null.
  auto [it, inserted] = cache.textures.try_emplace(path, tex);
  if (inserted && !tex) Log::Error("Content: cannot load the picture " + error);
  return it->second;
}

// True for a recorded failure as well, so it does not promise a texture.
bool PictureCache::Has(const std::string& path) {
  std::lock_guard lock(TheCache().mutex);
  return TheCache().textures.count(path) != 0;
}

void PictureCache::KeepOnlyOnTheGpu(const std::vector<const Texture*>& drawn) {
  std::lock_guard lock(TheCache().mutex);
  for (const auto& [path, tex] : TheCache().textures) {
    if (!tex || tex->releasesPixelsOnceUploaded()) continue;
    // The path is copied into the callback, which may run after this loop and must not depend on
    // the map entry.
    tex->ReleasePixelsOnceUploaded([path = path] {
      Bitmap again;
      std::string error;
      if (!DecodeImageFile(path, again, &error))
        Log::Error("Content: cannot decode the picture again " + error);
      // The move is needed because returning a member would otherwise copy the pixels.
      return std::move(again.rgba);
    });
    if (std::find(drawn.begin(), drawn.end(), tex.get()) == drawn.end()) tex->Uploaded();
  }
}

std::shared_ptr<Texture> PictureCache::Keep(const std::string& path, Bitmap&& image) {
  auto tex = Texture::FromRgba(image.width, image.height, std::move(image.rgba));
  // Named before it enters the map, where other threads can see it.
  tex->name = std::filesystem::path(path).stem().string();
  std::lock_guard lock(TheCache().mutex);
  return TheCache().textures.try_emplace(path, std::move(tex)).first->second;
}

}  // namespace snapfit
