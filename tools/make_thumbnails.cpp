// Writes the small previews that the browser build loads first, so its level
// grid and background tiles draw before the large pictures are fetched:
//   web/thumbs/levels/<name>.jpg       each picture of levels/, at most 400 x 300
//   web/thumbs/backgrounds/<name>.jpg  each picture of backgrounds/, at most 256 x 256
//   web/thumbs/sizes.json              the full size of every picture previewed:
//                                      {"levels/x.jpg": [width, height], ...}
//
// Usage: make_thumbnails <assets-dir>
// Each preview keeps its picture's proportions (rounded to whole pixels) and
// is the average of the source pixels it covers. The output is deterministic
// (files in name order, no clock), so running the program again reproduces the
// committed files byte for byte; a test checks that they match the pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

namespace fs = std::filesystem;

constexpr int kJpegQuality = 75;

struct Folder {
  const char* name;
  int maxWidth, maxHeight;
};
// Level tiles show their picture about 400 canvas units wide; the previews
// of the backgrounds stand in for a moment and fill the small settings tiles.
constexpr Folder kFolders[] = {{"levels", 320, 240}, {"backgrounds", 256, 256}};

// The area average of `src` (w x h, RGB) scaled to tw x th.
std::vector<uint8_t> Shrink(const uint8_t* src, int w, int h, int tw, int th) {
  std::vector<uint8_t> out(size_t(tw) * th * 3);
  const double sx = double(w) / tw, sy = double(h) / th;
  for (int ty = 0; ty < th; ++ty) {
    const double y0 = ty * sy, y1 = y0 + sy;
    for (int tx = 0; tx < tw; ++tx) {
      const double x0 = tx * sx, x1 = x0 + sx;
      double sum[3] = {0, 0, 0}, area = 0;
      for (int y = int(y0); y < std::min(h, int(std::ceil(y1))); ++y) {
        const double wy = std::min(y1, double(y + 1)) - std::max(y0, double(y));
        for (int x = int(x0); x < std::min(w, int(std::ceil(x1))); ++x) {
          const double wx = std::min(x1, double(x + 1)) - std::max(x0, double(x));
          const uint8_t* p = src + (size_t(y) * w + x) * 3;
          for (int c = 0; c < 3; ++c) sum[c] += wx * wy * p[c];
          area += wx * wy;
        }
      }
      uint8_t* q = &out[(size_t(ty) * tw + tx) * 3];
      for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::clamp(std::lround(sum[c] / area), 0L, 255L));
    }
  }
  return out;
}

bool IsPicture(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets-dir>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  std::string sizes = "{";
  bool ok = true;
  int written = 0;
  for (const Folder& folder : kFolders) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / folder.name, ec))
      if (e.is_regular_file() && IsPicture(e.path())) files.push_back(e.path());
    if (ec) {
      std::fprintf(stderr, "cannot list %s: %s\n", (root / folder.name).string().c_str(),
                   ec.message().c_str());
      return 1;
    }
    std::sort(files.begin(), files.end());
    const fs::path out = root / "web" / "thumbs" / folder.name;
    fs::create_directories(out, ec);
    if (ec) {
      std::fprintf(stderr, "cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
      return 1;
    }
    for (const fs::path& file : files) {
      int w = 0, h = 0, channels = 0;
      uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
      if (!data) {
        std::fprintf(stderr, "cannot read %s: %s\n", file.string().c_str(), stbi_failure_reason());
        ok = false;
        continue;
      }
      const double k = std::min({1.0, double(folder.maxWidth) / w, double(folder.maxHeight) / h});
      const int tw = std::max(1, int(std::lround(w * k))), th = std::max(1, int(std::lround(h * k)));
      const std::vector<uint8_t> small = Shrink(data, w, h, tw, th);
      stbi_image_free(data);
      const fs::path target = out / (file.stem().string() + ".jpg");
      if (!stbi_write_jpg(target.string().c_str(), tw, th, 3, small.data(), kJpegQuality)) {
        std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
        ok = false;
        continue;
      }
      ++written;
      sizes += std::string(written > 1 ? "," : "") + "\n  \"" + folder.name + "/" +
               file.filename().string() + "\": [" + std::to_string(w) + ", " + std::to_string(h) +
               "]";
    }
  }
  sizes += "\n}\n";
  std::ofstream(root / "web" / "thumbs" / "sizes.json", std::ios::binary) << sizes;
  if (!ok) return 1;
  std::printf("wrote %d previews and web/thumbs/sizes.json under %s\n", written,
              root.string().c_str());
  return 0;
}
