#pragma once
// Picture files for the tests of own pictures: a JPEG or PNG of two colour
// halves (left and right, large enough to survive JPEG), and the same JPEG
// with an EXIF orientation tag spliced in after its start marker, in either
// byte order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/ImageCodec.h"
#include "platform/storage/PictureImport.h"

namespace snapfit::test {

// w x h, the left half `left`, the right half `right` (RGBA), rows from the bottom.
inline Bitmap Halves(int w, int h, std::array<uint8_t, 4> left, std::array<uint8_t, 4> right) {
  Bitmap b;
  b.width = w;
  b.height = h;
  b.rgba.resize(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto& c = x < w / 2 ? left : right;
      for (int k = 0; k < 4; ++k) b.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(k)] = c[size_t(k)];
    }
  return b;
}

inline std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A red-left, blue-right JPEG.
inline std::string RedBlueJpeg(int w, int h) {
  const Bitmap b = Halves(w, h, {220, 30, 30, 255}, {30, 30, 220, 255});
  return Bytes(EncodeJpeg(w, h, b.rgba.data(), 95));
}

inline std::string RedBluePng(int w, int h, uint8_t alpha = 255) {
  const Bitmap b = Halves(w, h, {220, 30, 30, alpha}, {30, 30, 220, alpha});
  return Bytes(EncodePng(w, h, b.rgba.data()));
}

// `jpeg` with an APP1 "Exif" segment holding one orientation entry.
inline std::string WithOrientation(const std::string& jpeg, int orientation, bool bigEndian = true) {
  auto u16 = [&](std::string& s, int v) {
    if (bigEndian) {
      s += char(v >> 8);
      s += char(v & 255);
    } else {
      s += char(v & 255);
      s += char(v >> 8);
    }
  };
  auto u32 = [&](std::string& s, uint32_t v) {
    if (bigEndian) {
      u16(s, int(v >> 16));
      u16(s, int(v & 0xFFFF));
    } else {
      u16(s, int(v & 0xFFFF));
      u16(s, int(v >> 16));
    }
  };
  std::string tiff = bigEndian ? "MM" : "II";
  u16(tiff, 42);
  u32(tiff, 8);  // the first directory right after the header
  u16(tiff, 1);  // one entry
  u16(tiff, 0x0112);
  u16(tiff, 3);  // SHORT
  u32(tiff, 1);
  u16(tiff, orientation);
  u16(tiff, 0);
  u32(tiff, 0);  // no next directory
  std::string body = std::string("Exif\0\0", 6) + tiff;
  std::string segment = "\xFF\xE1";
  const size_t length = body.size() + 2;
  segment += char(length >> 8);
  segment += char(length & 255);
  segment += body;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace snapfit::test
