#include "platform/storage/PictureImport.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace snapfit {
namespace {

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

bool IsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

bool IsPng(const uint8_t* d, size_t n) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return n >= 8 && std::memcmp(d, kSig, 8) == 0;
}

std::string Megabytes(size_t bytes) { return std::to_string((bytes + (1 << 19)) >> 20) + " MB"; }

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Reads within [data, data + size) only; `ok` turns false on the first read outside.
class Bounded {
 public:
  Bounded(const uint8_t* data, size_t size, bool bigEndian)
      : data_(data), size_(size), big_(bigEndian) {}
  uint16_t U16(size_t at) {
    if (at > size_ || size_ - at < 2) return ok_ = false, 0;
    return big_ ? uint16_t(data_[at] << 8 | data_[at + 1])
                : uint16_t(data_[at + 1] << 8 | data_[at]);
  }
  uint32_t U32(size_t at) {
    if (at > size_ || size_ - at < 4) return ok_ = false, 0;
    const uint32_t a = data_[at], b = data_[at + 1], c = data_[at + 2], d = data_[at + 3];
    return big_ ? (a << 24 | b << 16 | c << 8 | d) : (d << 24 | c << 16 | b << 8 | a);
  }
  bool ok() const { return ok_; }

 private:
  const uint8_t* data_;
  size_t size_;
  bool big_;
  bool ok_ = true;
};

// The orientation tag (0x0112) of the first image directory of a TIFF block
// (an EXIF segment's body); 1 when there is none.
int TiffOrientation(const uint8_t* tiff, size_t size) {
  if (size < 8) return 1;
  bool big;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    big = true;
  } else if (tiff[0] == 'I' && tiff[1] == 'I') {
    big = false;
  } else {
    return 1;
  }
  Bounded r(tiff, size, big);
  if (r.U16(2) != 42) return 1;
  const size_t ifd = r.U32(4);
  const uint16_t entries = r.U16(ifd);
  if (!r.ok()) return 1;
  // An entry is 12 bytes; a directory cannot hold more than the block does.
  for (size_t i = 0; i < entries && i < size / 12; ++i) {
    const size_t at = ifd + 2 + i * 12;
    const uint16_t tag = r.U16(at);
    if (!r.ok()) return 1;
    if (tag != 0x0112) continue;
    const uint16_t type = r.U16(at + 2);
    const uint32_t count = r.U32(at + 4);
    const uint16_t value = r.U16(at + 8);  // a SHORT sits at the start of the value field
    if (!r.ok() || type != 3 || count != 1 || value < 1 || value > 8) return 1;
    return value;
  }
  return 1;
}

// Debian's stb_image (2.27) trusts a JPEG's Huffman tables: a table whose
// 16 code counts add up to more than 256 symbols makes it write past its
// arrays, and a second frame header makes it reuse freed buffers. The
// markers are walked here first, the way stb finds them (bytes between
// segments skipped up to the next FF, a segment cut short read as far as it
// goes, bytes past the end read as 0), and such a file is refused.
bool JpegStructureSound(const uint8_t* d, size_t n, std::string& why) {
  auto byteAt = [&](size_t at) -> size_t { return at < n ? d[at] : 0; };
  size_t pos = 2;
  int frames = 0;
  while (pos + 1 < n) {
    if (d[pos] != 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9) return true;
    const size_t length = byteAt(pos + 2) << 8 | byteAt(pos + 3);
    if (length < 2) return true;  // stb refuses it
    const size_t body = pos + 4;
    const size_t bodySize = length - 2;
    const bool sof = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
    if (sof && ++frames > 1) return why = "has more than one frame header", false;
    if (marker == 0xC4) {
      for (size_t at = 0; at < bodySize && body + at < n;) {
        const size_t q = byteAt(body + at);
        if ((q >> 4) > 1 || (q & 15) > 3) return why = "has a damaged Huffman table", false;
        size_t symbols = 0;
        for (size_t i = 1; i <= 16; ++i) symbols += byteAt(body + at + i);
        if (symbols > 256) return why = "has a damaged Huffman table", false;
        at += 17 + symbols;
      }
    }
    pos = body + bodySize;
    if (marker == 0xDA) {
      // The scan's coded data runs to the next marker that is not a stuffed
      // byte (FF 00) or a restart.
      while (pos + 1 < n && !(d[pos] == 0xFF && d[pos + 1] != 0 &&
                              !(d[pos + 1] >= 0xD0 && d[pos + 1] <= 0xD7)))
        ++pos;
    }
  }
  return true;
}

}  // namespace

int JpegOrientation(const uint8_t* data, size_t size) {
  if (!data || !IsJpeg(data, size)) return 1;
  size_t pos = 2;
  // Marker segments up to the image data: FF, marker, 16-bit length (which
  // counts itself), body. The orientation lives in the APP1 "Exif" segment.
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return 1;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 1;  // image data or end: no tag before it
    const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
    if (length < 2 || pos + 2 + length > size) return 1;
    const uint8_t* body = data + pos + 4;
    const size_t bodySize = length - 2;
    if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
      return TiffOrientation(body + 6, bodySize - 6);
    pos += 2 + length;
  }
  return 1;
}

Bitmap Oriented(const Bitmap& image, int orientation) {
  if (orientation < 2 || orientation > 8 || image.width <= 0 || image.height <= 0) return image;
  const int W = image.width, H = image.height;
  const bool swap = orientation >= 5;
  Bitmap out;
  out.width = swap ? H : W;
  out.height = swap ? W : H;
  out.rgba.resize(image.rgba.size());
  // In picture coordinates (x right, y down from the top), the displayed
  // pixel (x, y) is the stored pixel (sx, sy); rows are kept from the bottom.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = W - 1 - x; break;                       // mirrored
        case 3: sx = W - 1 - x; sy = H - 1 - y; break;       // half turn
        case 4: sy = H - 1 - y; break;                       // mirrored upside down
        case 5: sx = y; sy = x; break;                       // transposed
        case 6: sx = y; sy = H - 1 - x; break;               // turn clockwise to show
        case 7: sx = W - 1 - y; sy = H - 1 - x; break;       // transversed
        case 8: sx = W - 1 - y; sy = x; break;               // turn counter-clockwise
        default: break;
      }
      const size_t from = (size_t(H - 1 - sy) * size_t(W) + size_t(sx)) * 4;
      const size_t to = (size_t(out.height - 1 - y) * size_t(out.width) + size_t(x)) * 4;
      std::memcpy(&out.rgba[to], &image.rgba[from], 4);
    }
  return out;
}

Bitmap ScaledToLongSide(const Bitmap& image, int longSide) {
  const int W = image.width, H = image.height;
  if (W <= 0 || H <= 0 || longSide <= 0 || std::max(W, H) <= longSide) return image;
  const double s = double(longSide) / double(std::max(W, H));
  Bitmap out;
  out.width = W >= H ? longSide : std::max(1, int(std::lround(W * s)));
  out.height = H > W ? longSide : std::max(1, int(std::lround(H * s)));
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  // sRGB-aware filtering, alpha in channel 3; rows from the bottom scale like
  // rows from the top.
  stbir_resize_uint8_srgb(image.rgba.data(), W, H, 0, out.rgba.data(), out.width, out.height, 0,
                          4, 3, 0);
  return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const uint8_t* rgbaRowsFromBottom,
                                int quality, std::string* error) {
  std::vector<uint8_t> jpg;
  if (width <= 0 || height <= 0 || !rgbaRowsFromBottom || width > 65535 || height > 65535) {
    Fail(error, "cannot encode a JPEG of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
    return jpg;
  }
  const size_t rowBytes = size_t(width) * 4;
  std::vector<uint8_t> topFirst(rowBytes * size_t(height));
  for (int row = 0; row < height; ++row)
    std::memcpy(&topFirst[size_t(row) * rowBytes],
                rgbaRowsFromBottom + size_t(height - 1 - row) * rowBytes, rowBytes);
  if (stbi_write_jpg_to_func(AppendBytes, &jpg, width, height, 4, topFirst.data(), quality) == 0) {
    jpg.clear();
    Fail(error, "cannot encode a JPEG: out of memory");
  }
  return jpg;
}

bool PictureFileSize(const std::string& path, int& width, int& height) {
  int channels = 0;
  width = height = 0;
  return stbi_info(path.c_str(), &width, &height, &channels) != 0 && width > 0 && height > 0;
}

bool DecodePictureChecked(const uint8_t* data, size_t size, Bitmap& out, std::string* why) {
  out = Bitmap{};
  if (!data || size == 0) return Fail(why, "is empty");
  if (size > kMaxPictureFileBytes)
    return Fail(why, "is too large: " + Megabytes(size) + " (up to " +
                         Megabytes(kMaxPictureFileBytes) + ")");
  if (!IsJpeg(data, size) && !IsPng(data, size)) return Fail(why, "is not a JPEG or PNG picture");
  std::string flaw;
  if (IsJpeg(data, size) && !JpegStructureSound(data, size, flaw))
    return Fail(why, "is damaged (it " + flaw + ")");
  // The header's size first: nothing is allocated for a picture beyond the limits.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &channels))
    return Fail(why, "is damaged (" + DecoderFailureReason() + ")");
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      int64_t(w) * int64_t(h) > kMaxPicturePixels)
    return Fail(why, "is too large: " + std::to_string(w) + " \xC3\x97 " + std::to_string(h) +
                         " pixels (up to " + std::to_string(kMaxPicturePixels / 1000000) +
                         " megapixels, " + std::to_string(kMaxPictureSide) + " a side)");
  std::string reason;
  if (!DecodeImageMemory(data, size, out, &reason))
    return Fail(why, "is damaged (" + DecoderFailureReason() + ")");
  // The decoder reports the header's size; the pixels must be exactly that.
  if (out.width != w || out.height != h || out.rgba.size() != size_t(w) * size_t(h) * 4) {
    out = Bitmap{};
    return Fail(why, "is damaged (its size changed while decoding)");
  }
  return true;
}

bool PreparePicture(const uint8_t* data, size_t size, PreparedPicture& out, std::string* why) {
  out = PreparedPicture{};
  Bitmap decoded;
  if (!DecodePictureChecked(data, size, decoded, why)) return false;
  Bitmap upright = Oriented(decoded, JpegOrientation(data, size));
  decoded = Bitmap{};
  Bitmap image = ScaledToLongSide(upright, kStoredLongSide);
  if (image.width < kMinPictureSide || image.height < kMinPictureSide)
    return Fail(why, "is too small: " + std::to_string(image.width) + " \xC3\x97 " +
                         std::to_string(image.height) + " pixels (at least " +
                         std::to_string(kMinPictureSide) + " each way)");
  bool opaque = true;
  for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  std::string error;
  if (opaque) {
    out.file = EncodeJpeg(image.width, image.height, image.rgba.data(), 92, &error);
    out.extension = "jpg";
  } else {
    out.file = EncodePng(image.width, image.height, image.rgba.data(), &error);
    out.extension = "png";
  }
  if (out.file.empty()) return Fail(why, "cannot be stored: " + error);
  if (std::max(upright.width, upright.height) > kStoredLongSide) {
    const Bitmap large = ScaledToLongSide(upright, kLargeLongSide);
    upright = Bitmap{};
    out.largeFile = opaque ? EncodeJpeg(large.width, large.height, large.rgba.data(), 92, &error)
                           : EncodePng(large.width, large.height, large.rgba.data(), &error);
    if (out.largeFile.empty()) return Fail(why, "cannot be stored: " + error);
    out.largeWidth = large.width;
    out.largeHeight = large.height;
  }
  out.image = std::move(image);
  return true;
}

}  // namespace snapfit
