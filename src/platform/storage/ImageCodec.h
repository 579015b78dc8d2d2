#pragma once
// Image decoding (JPEG, PNG) and PNG encoding with stb_image and
// stb_image_write, the same code on every platform so every build sees the
// same pixels. Pixels are RGBA8 with rows from the bottom (row 0 is the
// bottom row of the picture), as textures hold them. All functions are
// thread safe, so scenes can decode their pictures off the main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace snapfit {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the bottom.
};

// Decodes a JPEG or PNG file. On failure returns false, leaves `out` empty
// and fills `error` with the path and the reason.
bool DecodeImageFile(const std::string& path, Bitmap& out, std::string* error = nullptr);
bool DecodeImageMemory(const void* data, size_t size, Bitmap& out, std::string* error = nullptr);

// Why the decoder's last call on this thread failed: its own short text
// ("outofdata", "bad IHDR len"), or, where it gives none (a PNG chunk that
// claims more bytes than the file holds ends it without one), ours.
std::string DecoderFailureReason();

// The width and height of a JPEG or PNG file, read from its header only.
// Only a regular file is read (see ReadFile). On failure returns false with
// both 0 and fills `error`.
bool ImageFileSize(const std::string& path, int& width, int& height,
                   std::string* error = nullptr);

// PNG bytes of a w x h RGBA8 picture given with rows from the bottom (the
// file stores them top first). Empty, with `error` filled, when the size is
// not positive or too large, or the pixels are missing.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgbaRowsFromBottom,
                               std::string* error = nullptr);
// Encodes and writes the PNG atomically (see WriteFileAtomic).
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgbaRowsFromBottom,
                  std::string* error = nullptr);

}  // namespace snapfit
