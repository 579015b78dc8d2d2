#include "platform/storage/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Copies `height` rows of `rowBytes` each, the last row first.
void CopyRowsFlipped(const uint8_t* from, uint8_t* to, size_t rowBytes, int height) {
  for (int row = 0; row < height; ++row) {
    std::memcpy(to + size_t(row) * rowBytes, from + size_t(height - 1 - row) * rowBytes, rowBytes);
  }
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Decodes into `out`, rows from the bottom; on failure `out` is empty and
// `reason` says why.
bool Decode(const void* data, size_t size, Bitmap& out, std::string& reason) {
  out = Bitmap{};
  if (data == nullptr || size == 0) {
    reason = "no data";
    return false;
  }
  if (size > size_t(INT_MAX)) {
    reason = std::to_string(size) + " bytes is too large";
    return false;
  }
  // stb's flip flag is global; this thread's own setting overrides it, so a
  // flip asked for elsewhere never changes what this decoder returns. The
  // rows are turned below instead.
  stbi_set_flip_vertically_on_load_thread(0);
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &width,
                                          &height, &channels, 4);
  if (pixels == nullptr) {
    reason = stbi_failure_reason();  // stb keeps its failure text per thread.
    return false;
  }
  const size_t rowBytes = size_t(width) * 4;
  out.width = width;
  out.height = height;
  out.rgba.resize(rowBytes * size_t(height));
  CopyRowsFlipped(pixels, out.rgba.data(), rowBytes, height);
  stbi_image_free(pixels);
  return true;
}

}  // namespace

bool DecodeImageMemory(const void* data, size_t size, Bitmap& out, std::string* error) {
  std::string reason;
  if (Decode(data, size, out, reason)) return true;
  return Fail(error, "cannot decode the image: " + reason);
}

bool DecodeImageFile(const std::string& path, Bitmap& out, std::string* error) {
  out = Bitmap{};
  std::string bytes;
  if (!ReadFile(path, bytes, error)) return false;
  std::string reason;
  if (Decode(bytes.data(), bytes.size(), out, reason)) return true;
  return Fail(error, "cannot decode the image " + path + ": " + reason);
}

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgbaRowsFromBottom,
                               std::string* error) {
  std::vector<uint8_t> png;
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) {
    Fail(error, "cannot encode a PNG of " + size + " pixels: the size must be positive");
    return png;
  }
  // stb_image_write counts the filtered rows in an int.
  if ((int64_t(width) * 4 + 1) * int64_t(height) > INT_MAX) {
    Fail(error, "cannot encode a PNG of " + size + " pixels: the picture is too large");
    return png;
  }
  if (rgbaRowsFromBottom == nullptr) {
    Fail(error, "cannot encode a PNG of " + size + " pixels: no pixels given");
    return png;
  }
  const size_t rowBytes = size_t(width) * 4;
  std::vector<uint8_t> topFirst(rowBytes * size_t(height));
  CopyRowsFlipped(rgbaRowsFromBottom, topFirst.data(), rowBytes, height);
  if (stbi_write_png_to_func(AppendBytes, &png, width, height, 4, topFirst.data(), int(rowBytes)) ==
      0) {
    png.clear();
    Fail(error, "cannot encode a PNG of " + size + " pixels: out of memory");
  }
  return png;
}

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgbaRowsFromBottom,
                  std::string* error) {
  std::vector<uint8_t> png = EncodePng(width, height, rgbaRowsFromBottom, error);
  if (png.empty()) return false;
  return WriteFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace snapfit
