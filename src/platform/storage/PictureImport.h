#pragma once
// Pictures from outside the game (a photo the player adds): checked, decoded
// within fixed limits, turned upright by the JPEG orientation tag, scaled so
// the long side is at most kStoredLongSide pixels and encoded again for the
// game's own copy. The file's bytes are untrusted: every size is checked
// before anything is allocated for it, and the orientation tag is read with
// every offset checked against the data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/ImageCodec.h"

namespace snapfit {

// Limits on a picture from outside.
inline constexpr size_t kMaxPictureFileBytes = size_t(64) << 20;  // 64 MiB
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 50'000'000;  // decoded: 200 MB of RGBA
inline constexpr int kMinPictureSide = 128;  // the difficulties' grids need cells of 8 px
inline constexpr int kStoredLongSide = 2048;
// A picture larger than kStoredLongSide also keeps a copy of up to this many
// pixels on its long side, for the counts the stored copy is too small for.
inline constexpr int kLargeLongSide = 4096;

struct PreparedPicture {
  Bitmap image;               // upright, scaled, rows from the bottom
  std::vector<uint8_t> file;  // the encoded copy to store
  std::string extension;      // "jpg" (opaque pictures) or "png" (with transparency)
  // The larger copy, encoded as `file` is; empty when the picture's long side
  // is kStoredLongSide or less (the stored copy is all there is).
  std::vector<uint8_t> largeFile;
  int largeWidth = 0, largeHeight = 0;
};

// Checks and decodes `data` (a JPEG or PNG file), turns it upright, scales it
// and encodes the copy (and the larger copy). False with a short reason a player can read in `why`
// ("is not a JPEG or PNG picture", "is too large: ...") when the bytes are no
// picture, are damaged, or break a limit.
bool PreparePicture(const uint8_t* data, size_t size, PreparedPicture& out, std::string* why);

// Decodes a JPEG or PNG within the limits above (no orientation, no scaling):
// for the game's own stored copies, which are read as untrusted too.
bool DecodePictureChecked(const uint8_t* data, size_t size, Bitmap& out, std::string* why);

// The width and height in the header of the JPEG or PNG file at `path`
// (nothing decoded); false when it cannot be read or is no such picture.
bool PictureFileSize(const std::string& path, int& width, int& height);

// The EXIF orientation (1 to 8) of a JPEG's APP1 segment; 1 (upright) when the
// data is no JPEG, has no tag, or the tag is damaged.
int JpegOrientation(const uint8_t* data, size_t size);

// The picture as shown upright for an EXIF orientation (2 to 8 mirror and
// turn it; anything else returns it unchanged).
Bitmap Oriented(const Bitmap& image, int orientation);

// The picture scaled down so its long side is at most `longSide` pixels (a
// smaller one is returned unchanged); the short side is rounded, at least 1.
Bitmap ScaledToLongSide(const Bitmap& image, int longSide);

// JPEG bytes of an RGBA8 picture with rows from the bottom (alpha ignored);
// empty with `error` filled on failure.
std::vector<uint8_t> EncodeJpeg(int width, int height, const uint8_t* rgbaRowsFromBottom,
                                int quality, std::string* error = nullptr);

}  // namespace snapfit
