#pragma once
// A texture: RGBA8 pixels held on the CPU, rows from the bottom, without mip
// levels, of any size. Writes change the CPU pixels only; Apply() publishes
// them as the image the renderers draw (and the GL renderer uploads), so a
// texture written but not applied keeps showing its last applied image on
// every renderer alike. A new texture shows all zero pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace snapfit {

class Texture final : public std::enable_shared_from_this<Texture> {
 public:
  enum class FilterMode { Point, Bilinear };

  // A w x h texture, every byte zero. A negative size is logged and taken as 0.
  static std::shared_ptr<Texture> Create(int w, int h);
  // A w x h texture holding `rowsFromBottom` (4 bytes a pixel), already applied.
  // A buffer of the wrong length is logged and the texture stays all zero.
  static std::shared_ptr<Texture> FromRgba(int w, int h, std::vector<uint8_t> rowsFromBottom);

  // The largest texture side the device draws, as the renderer found it at
  // its creation; 4096 (what every GLES2 device the game runs on holds) until
  // a renderer says otherwise, and where nothing draws (headless).
  static int MaxSide();
  static void SetMaxSide(int side);

  int width() const { return width_; }
  int height() const { return height_; }
  // Unique over the run; never reused, so renderers can key caches on it.
  uint64_t id() const { return id_; }

  // All pixels, row by row from the bottom (element y * width + x).
  std::vector<Color> GetPixels() const;
  // The w x h block whose lower-left pixel is (x, y), row by row from the bottom.
  std::vector<Color> GetPixels(int x, int y, int w, int h) const;
  void SetPixels(const std::vector<Color>& colors);
  void SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors);

  // The same in bytes, 4 per pixel (r, g, b, a).
  std::vector<uint8_t> GetPixels32() const;
  std::vector<uint8_t> GetPixels32(int x, int y, int w, int h) const;
  void SetPixels32(const std::vector<uint8_t>& rgba);
  void SetPixels32(int x, int y, int w, int h, const std::vector<uint8_t>& rgba);

  // Publishes the CPU pixels as the image to draw; increments version().
  void Apply();
  // 0 for a texture never applied; each Apply adds 1.
  uint64_t version() const { return version_; }
  // Textures made, applied, destroyed or refiltered so far, on any thread:
  // while it stands, every texture's version, filter and destroyed() stand
  // too, and no new texture can have taken a freed one's address.
  static uint64_t changeCount();

  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode);

  // Frees the pixels; afterwards reads give zeros, writes are ignored (both
  // logged) and renderers skip the texture. Width and height stay readable.
  void Destroy();
  bool destroyed() const { return destroyed_; }
  // When the texture is destroyed or freed, its pixel buffer goes to
  // PageBufferPool::Shared() for the next atlas instead of the allocator
  // (when no one else still holds it).
  void KeepPixelsForReuse() { keepPixels_ = true; }
  // For a texture the GPU alone draws from once uploaded (an atlas page of
  // pictures, a decoded picture): a renderer that holds its own copy of the
  // applied image (the GL renderer) calls Uploaded(), which then frees the
  // CPU pixels. A renderer that reads the CPU pixels (the CPU renderer)
  // never calls it, so they stay. Without the flag Uploaded() only notes the
  // upload. `reload` (may be empty) gives the same pixels again (a picture's
  // file): a CPU read after they were freed (data(), GetPixels, a write)
  // and ReloadPixels bring them back; without it they are gone for good.
  // When a renderer holds the image already they are freed now.
  void ReleasePixelsOnceUploaded(std::function<std::vector<uint8_t>()> reload = {});
  bool releasesPixelsOnceUploaded() const { return releaseOnceUploaded_; }
  // The applied image of version() is held by a renderer now.
  void Uploaded();
  // Frees the pixels again when the texture asked to and a renderer holds
  // its image (after a CPU reader brought them back).
  void ReleaseIfUploaded();
  // Brings freed pixels back from the reload source (the version stays:
  // the same image); true when the CPU pixels are there.
  bool ReloadPixels() const;
  // True while the CPU pixels are freed: reads without a reload source give
  // zeros, writes are ignored (both logged), and a renderer without its own
  // copy draws the texture only after ReloadPixels (or, without a source,
  // after the scene is made again).
  bool pixelsReleased() const { return pixelsReleased_; }
  // Textures alive whose CPU pixels Uploaded() freed (any thread): a new GL
  // context cannot draw them, so the scene that holds them is made again.
  static int releasedAlive();

  // The CPU pixels (null once destroyed), 4 bytes a pixel, rows from the bottom.
  const uint8_t* data() const;
  // The CPU pixels for filling a texture in place over several frames before
  // it is first shown, without the copy a write makes of pixels that are
  // also the applied image: what is written through it is the applied image
  // too (the CPU renderer reads it at once; the GL renderer uploads it at
  // the next Apply, which the writer calls once it is done). Null once
  // destroyed; valid until the next write, Apply or Destroy.
  uint8_t* sharedPixels();
  // The applied image the renderers draw (null once destroyed).
  const uint8_t* appliedData() const;

  // The one conversion between float colours and bytes, used by every path:
  // byte = round(clamp01(c) * 255), float = byte / 255.
  static uint8_t ToByte(float c);
  static float ToFloat(uint8_t b) { return static_cast<float>(b) / 255.0f; }

  std::string name;

  // Collects the ids of textures destroyed or freed while it exists (from
  // any thread), so a renderer can drop its copies of exactly those instead
  // of checking every texture it holds each frame.
  class ReleaseLog final {
   public:
    ReleaseLog();
    ~ReleaseLog();
    // The ids released since the last call, oldest first.
    std::vector<uint64_t> Take();

    ReleaseLog(const ReleaseLog&) = delete;
    ReleaseLog& operator=(const ReleaseLog&) = delete;

   private:
    friend class Texture;
    std::vector<uint64_t> ids_;  // guarded by the logs' shared mutex
  };

 private:
  struct PrivateTag {};

 public:
  Texture(PrivateTag, int w, int h);  // use Create or FromRgba
  // Takes `pixels` (already checked to be w x h) without making a zero buffer first.
  Texture(PrivateTag, int w, int h, std::vector<uint8_t>&& pixels);
  ~Texture();

 private:
  // Tells every ReleaseLog that this texture's pixels are gone.
  void NoteReleased() const;
  // Drops the pixels, giving them to the pool when KeepPixelsForReuse asked.
  void ReleasePixels();
  bool CheckBlock(const char* op, int x, int y, int w, int h, size_t have, size_t per) const;
  // Makes the CPU pixels private to this texture before a write.
  uint8_t* Writable();

  int width_ = 0;
  int height_ = 0;
  uint64_t id_ = 0;
  uint64_t version_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  bool destroyed_ = false;
  bool keepPixels_ = false;
  bool releaseOnceUploaded_ = false;
  uint64_t uploadedVersion_ = 0;
  std::function<std::vector<uint8_t>()> reload_;
  // Freed and brought back by readers, which may be const.
  mutable bool pixelsReleased_ = false;
  // The CPU pixels and the applied image share one buffer until the next write.
  mutable std::shared_ptr<std::vector<uint8_t>> pixels_;
  mutable std::shared_ptr<const std::vector<uint8_t>> applied_;
};

}  // namespace snapfit
