/*
 * Converts between encoded picture files and RGBA8 pixels whose first row is the bottom one.
 * Decoding from a file loads all its bytes and then takes the same path as decoding from memory;
 * writing a PNG file goes through the in-memory encoder first. The size query reads through a file
 * descriptor instead, so stb pulls in only what it needs. The functions share no data of their
 * own, but stb keeps a flip setting and a failure text per thread, so a reason must be fetched
 * before that thread's next decode.
 */
#include "platform/storage/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

// Returning false lets a caller store the message and fail in one statement; a null `error` drops
// the text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Copies `height` rows of `rowBytes` each, the last row first.
void CopyRowsFlipped(const uint8_t* from, uint8_t* to, size_t rowBytes, int height) {
  for (int row = 0; row < height; ++row) {
    // With height 3, rows 0, 1, 2 come from rows 2, 1, 0. The buffers must not overlap, as memcpy
    // requires.
    std::memcpy(to + size_t(row) * rowBytes, from + size_t(height - 1 - row) * rowBytes, rowBytes);
  }
}

// stb hands over encoded bytes through this callback; appending keeps the result whole however
// many pieces it arrives in.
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
  // stb takes the length as an int, so a larger size would not survive the cast below.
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
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
  // and is not used.
  stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &width,
                                          &height, &channels, 4);
  if (pixels == nullptr) {
    reason = DecoderFailureReason();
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
  // Cleared here too, because a failed read returns before Decode can empty it.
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
    // A filtered row takes four bytes a pixel plus one filter byte: 30000 x 30000 gives 120001 *
    // 30000 = 3600030000, above INT_MAX.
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
    // Callers recognise failure by an empty vector, so partial output must go.
    png.clear();
    Fail(error, "cannot encode a PNG of " + size + " pixels: out of memory");
  }
  return png;
}

namespace {
// stb_image's reader callbacks over a file descriptor.
int ReadFd(void* user, char* data, int size) {
  for (;;) {
    const ssize_t n = ::read(*static_cast<int*>(user), data, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    // A read error is reported as 0 bytes, which stb treats as the end of the data.
    return n < 0 ? 0 : int(n);
  }
}
// stb may pass a negative count to step back, which a relative seek handles as well.
void SkipFd(void* user, int n) { ::lseek(*static_cast<int*>(user), n, SEEK_CUR); }
int EofFd(void* user) {
  char probe;
  const int fd = *static_cast<int*>(user);
  // Tests for the end by reading one byte, then steps back so that stb still receives it. This
  // needs a seekable descriptor.
  const ssize_t n = ::read(fd, &probe, 1);
  if (n == 1) ::lseek(fd, -1, SEEK_CUR);
  return n == 1 ? 0 : 1;
}
}  // namespace

bool ImageFileSize(const std::string& path, int& width, int& height, std::string* error) {
  width = height = 0;
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the file type
  // can be checked.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
  struct stat info {};
  // Checks the descriptor already open, so the file tested is the one read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(error, "cannot read " + path + ": it is not a regular file");
  }
  const stbi_io_callbacks io{ReadFd, SkipFd, EofFd};
  int channels = 0;
  const bool ok = stbi_info_from_callbacks(&io, &fd, &width, &height, &channels) != 0;
  ::close(fd);
  if (!ok) {
    width = height = 0;
    return Fail(error, "cannot read the size of the image " + path + ": " + DecoderFailureReason());
  }
  return true;
}

std::string DecoderFailureReason() {
  const char* reason = stbi_failure_reason();  // stb keeps its failure text per thread
  // Both a null and an empty text lead to the fallback below.
  if (reason && *reason) return reason;
  return "a part of it claims more bytes than the file holds";
}

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgbaRowsFromBottom,
                  std::string* error) {
  std::vector<uint8_t> png = EncodePng(width, height, rgbaRowsFromBottom, error);
  // EncodePng has already filled `error`, and nothing at `path` has been touched.
  if (png.empty()) return false;
  return WriteFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace snapfit
