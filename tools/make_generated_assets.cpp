// Writes the bundled assets that are drawn or synthesised rather than taken from a package:
//   mask/tab.png              512 x 512 RGBA, one jigsaw tab pointing right, white, anti-aliased
//   test/test-picture.png     256 x 192 RGBA, synthetic picture for unit tests
//   test/test-picture-300.png 300 x 300 RGBA, the same pattern at another size
//   sounds/click.wav          44.1 kHz 16-bit mono, a 40 ms soft click
//   sounds/snap.wav           44.1 kHz 16-bit mono, a 70 ms snap of two pieces joining
//   sounds/finish.wav         44.1 kHz 16-bit mono, a 0.9 s rising chime for a finished picture
//   web/icon-*.png            the browser app's icons: one jigsaw piece cut from
//                             levels/citrus-fruits.jpg on the menu's backdrop colour
//                             (192, 512, 180 for iOS, 32 for the page's tab;
//                             icon-maskable-512.png keeps the piece inside the 80 %
//                             circle a launcher may cut out)
//
// Usage: make_generated_assets <assets-dir>
// The output is fully deterministic (no clock, no system random source), so running the
// program again reproduces the committed files byte for byte.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/TabShape.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace snapfit {
namespace {

// ---- Tab mask ----------------------------------------------------------------
// The classic knob (TabShape's own values), drawn at 8 x 8 samples per pixel.
constexpr int kMaskSize = 512;
constexpr int kMaskSamples = 8;

std::vector<uint8_t> DrawTabMask() { return TabShape{}.Draw(kMaskSize, kMaskSamples); }

// ---- Browser app icons -------------------------------------------------------
// One piece with tabs on the right and top and holes on the left and bottom, in unit
// coordinates of the icon (x right, y down). The piece is filled with the centred square of a
// level picture and sits on the menu's backdrop colour (kColorBackdrop).
constexpr uint8_t kBackdrop[3] = {21, 27, 40};
constexpr int kIconSamples = 4;  // 4 x 4 samples per pixel

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

bool InIconPiece(double x, double y, double scale) {
  // The whole piece spans body + tab; centred on (0.5, 0.5) at `scale`.
  const double body = 0.56 * scale;
  const double tab = 0.42 * body;
  const double reach = body + 0.95 * tab;
  const double x0 = 0.5 - reach / 2, y0 = 0.5 - reach / 2 + 0.95 * tab;
  const double x1 = x0 + body, y1 = y0 + body;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  auto in_tab = [&](double u, double v) { return u >= 0 && TabShape{}.Field(u, v) < 0.0; };
  const bool in_body = x >= x0 && x <= x1 && y >= y0 && y <= y1;
  const bool hole = in_tab((x - x0) / tab, (y - (cy - tab / 2)) / tab) ||
                    in_tab((y1 - y) / tab, (x - (cx - tab / 2)) / tab);
  const bool out_tab = in_tab((x - x1) / tab, (y - (cy - tab / 2)) / tab) ||
                       in_tab((y0 - y) / tab, (x - (cx - tab / 2)) / tab);
  return (in_body && !hole) || out_tab;
}

std::vector<uint8_t> DrawIcon(const Picture& picture, int size, double scale) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const int side = std::min(picture.w, picture.h);
  const int left = (picture.w - side) / 2, top = (picture.h - side) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      for (int sy = 0; sy < kIconSamples; ++sy) {
        for (int sx = 0; sx < kIconSamples; ++sx) {
          const double u = (x + (sx + 0.5) / kIconSamples) / size;
          const double v = (y + (sy + 0.5) / kIconSamples) / size;
          const uint8_t* c = kBackdrop;
          if (InIconPiece(u, v, scale)) {
            // The picture's square maps onto the piece's square of reach.
            const double px = 0.5 + (u - 0.5) / scale, py = 0.5 + (v - 0.5) / scale;
            const int ix = left + std::clamp(static_cast<int>(px * side), 0, side - 1);
            const int iy = top + std::clamp(static_cast<int>(py * side), 0, side - 1);
            c = &picture.rgb[(static_cast<size_t>(iy) * picture.w + ix) * 3];
          }
          for (int i = 0; i < 3; ++i) sum[i] += c[i];
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>(std::lround(sum[i] / (kIconSamples * kIconSamples)));
      p[3] = 255;
    }
  }
  return rgba;
}

// ---- Test pictures -----------------------------------------------------------
// Every pixel is a pure function of (x, y, width w, height h), rows from the top, alpha 255.
// The first rule that matches gives the colour:
//   1. top-left 4 x 4 block: white (255, 255, 255)
//   2. bottom-right 4 x 4 block: black (0, 0, 0)
//   then shapes with hard edges, tested at the pixel centre (x + 0.5, y + 0.5); none overlap:
//   3. yellow triangle (250, 220, 30): x/w + y/h > 3/2 with x < 19w/20 and y < 19h/20
//   4. green ring (30, 190, 70): centre (w/4, 3h/4), min(w,h)/12 <= distance <= min(w,h)/7
//   5. blue box (40, 60, 220): 11w/20 <= x < 17w/20 and 3h/20 <= y < 9h/20
//   6. red disc (230, 40, 40): centre (3w/10, 7h/20), distance <= min(w,h)/5
//   7. gradient: R = 255*x/(w-1), G = 255*y/(h-1), B = 255 - (R+G)/2 (integer division)
struct Rgb {
  uint8_t r, g, b;
};

Rgb TestPixel(int x, int y, int w, int h) {
  if (x < 4 && y < 4) return {255, 255, 255};
  if (x >= w - 4 && y >= h - 4) return {0, 0, 0};

  // Pixel centres (x + 0.5, y + 0.5) scaled by 20 keep every shape test in exact integers.
  const int64_t m = std::min(w, h);
  const int64_t px = 20 * x + 10;
  const int64_t py = 20 * y + 10;
  const int64_t m20_squared = (20 * m) * (20 * m);
  auto sq = [](int64_t a) { return a * a; };

  // Yellow triangle: x/w + y/h > 3/2, clipped to x < 19w/20 and y < 19h/20.
  if (px < 19LL * w && py < 19LL * h && px * h + py * w > 30LL * w * h) return {250, 220, 30};
  // Green ring around (w/4, 3h/4): m/12 <= distance <= m/7.
  const int64_t ring_d2 = sq(px - 5LL * w) + sq(py - 15LL * h);
  if (ring_d2 * 144 >= m20_squared && ring_d2 * 49 <= m20_squared) return {30, 190, 70};
  // Blue box.
  if (px >= 11LL * w && px < 17LL * w && py >= 3LL * h && py < 9LL * h) return {40, 60, 220};
  // Red disc around (3w/10, 7h/20) with radius m/5.
  if ((sq(px - 6LL * w) + sq(py - 7LL * h)) * 25 <= m20_squared) return {230, 40, 40};

  const int r = 255 * x / (w - 1);
  const int g = 255 * y / (h - 1);
  const int b = 255 - (r + g) / 2;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

std::vector<uint8_t> DrawTestPicture(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = TestPixel(x, y, w, h);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
  return rgba;
}

// ---- Click sound -------------------------------------------------------------
constexpr int kSampleRate = 44100;
constexpr double kClickSeconds = 0.040;

// A soft wooden "tock": two damped partials plus a very short noise transient, with a 1 ms
// attack ramp so it does not pop, decaying to exact silence at the end.
std::vector<int16_t> SynthesiseClick() {
  const int n = static_cast<int>(kClickSeconds * kSampleRate);
  std::vector<int16_t> out(n);
  uint32_t noise_state = 0x12345678u;  // fixed seed: the file is reproducible
  constexpr double kPi = 3.14159265358979323846;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    noise_state = noise_state * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(noise_state >> 8) / 8388608.0) - 1.0;
    const double body = 0.75 * std::sin(2 * kPi * 1150.0 * t) * std::exp(-t / 0.0070) +
                        0.25 * std::sin(2 * kPi * 2700.0 * t) * std::exp(-t / 0.0035);
    const double transient = 0.30 * noise * std::exp(-t / 0.0008);
    const double attack = std::min(1.0, t / 0.001);
    const double tail = std::min(1.0, (kClickSeconds - t) / 0.010);  // last 10 ms fade to 0
    const double s = 0.40 * attack * tail * (body + transient);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
  }
  return out;
}

// ---- Snap and finish sounds ---------------------------------------------------
constexpr double kSnapSeconds = 0.070;
constexpr double kFinishSeconds = 0.900;

// Two pieces locking: a low woody knock (two damped partials, 420 and 1300 Hz)
// with a short noise transient, and a softer second knock 14 ms later, the
// tab seating in its hollow; 1 ms attack, last 15 ms faded to silence.
std::vector<int16_t> SynthesiseSnap() {
  const int n = static_cast<int>(kSnapSeconds * kSampleRate);
  std::vector<int16_t> out(n);
  uint32_t noise_state = 0x2468ACE1u;  // fixed seed: the file is reproducible
  constexpr double kPi = 3.14159265358979323846;
  auto knock = [&](double t, double noise) {
    if (t < 0) return 0.0;
    const double body = 0.70 * std::sin(2 * kPi * 420.0 * t) * std::exp(-t / 0.0090) +
                        0.30 * std::sin(2 * kPi * 1300.0 * t) * std::exp(-t / 0.0040);
    return body + 0.35 * noise * std::exp(-t / 0.0006);
  };
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    noise_state = noise_state * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(noise_state >> 8) / 8388608.0) - 1.0;
    const double attack = std::min(1.0, t / 0.001);
    const double tail = std::min(1.0, (kSnapSeconds - t) / 0.015);
    const double s = 0.45 * attack * tail * (knock(t, noise) + 0.55 * knock(t - 0.014, noise));
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
  }
  return out;
}

// A rising chime: four bell notes (C6, E6, G6, C7) 70 ms apart, each a
// fundamental with two soft inharmonic partials decaying over about a fifth
// of a second; the last 120 ms faded to silence; peak about -9 dBFS.
std::vector<int16_t> SynthesiseFinish() {
  const int n = static_cast<int>(kFinishSeconds * kSampleRate);
  std::vector<double> mix(n, 0.0);
  constexpr double kPi = 3.14159265358979323846;
  const double notes[] = {1046.50, 1318.51, 1567.98, 2093.00};
  for (int k = 0; k < 4; ++k) {
    const double onset = 0.070 * k, decay = k == 3 ? 0.30 : 0.20;
    for (int i = static_cast<int>(onset * kSampleRate); i < n; ++i) {
      const double t = static_cast<double>(i) / kSampleRate - onset;
      const double f = notes[k];
      const double bell = std::sin(2 * kPi * f * t) +
                          0.25 * std::sin(2 * kPi * f * 2.76 * t) * std::exp(-t / 0.05) +
                          0.10 * std::sin(2 * kPi * f * 5.40 * t) * std::exp(-t / 0.02);
      mix[i] += std::min(1.0, t / 0.002) * std::exp(-t / decay) * bell;
    }
  }
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  const double gain = peak > 0 ? 0.35 / peak : 0;  // about -9 dBFS
  std::vector<int16_t> out(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double tail = std::min(1.0, (kFinishSeconds - t) / 0.120);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain * tail, -1.0, 1.0) * 32767.0));
  }
  return out;
}

void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string h = "RIFF";
  PutLe(h, 36 + data_bytes, 4);
  h += "WAVEfmt ";
  PutLe(h, 16, 4);  // fmt chunk size
  PutLe(h, 1, 2);   // PCM
  PutLe(h, 1, 2);   // mono
  PutLe(h, kSampleRate, 4);
  PutLe(h, kSampleRate * 2, 4);  // byte rate
  PutLe(h, 2, 2);                // block align
  PutLe(h, 16, 2);               // bits per sample
  h += "data";
  PutLe(h, data_bytes, 4);
  for (int16_t s : samples) PutLe(h, static_cast<uint16_t>(s), 2);
  std::ofstream f(path, std::ios::binary);
  f.write(h.data(), static_cast<std::streamsize>(h.size()));
  return static_cast<bool>(f);
}

bool WritePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba) {
  return stbi_write_png(path.string().c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace
}  // namespace snapfit

int main(int argc, char** argv) {
  using namespace snapfit;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets-dir>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  for (const char* dir : {"mask", "test", "sounds", "web"}) {
    std::filesystem::create_directories(root / dir, ec);
    if (ec) {
      std::fprintf(stderr, "cannot create %s: %s\n", (root / dir).string().c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  bool ok = true;
  ok &= WritePng(root / "mask" / "tab.png", kMaskSize, kMaskSize, DrawTabMask());
  ok &= WritePng(root / "test" / "test-picture.png", 256, 192, DrawTestPicture(256, 192));
  ok &= WritePng(root / "test" / "test-picture-300.png", 300, 300, DrawTestPicture(300, 300));
  ok &= WriteWav(root / "sounds" / "click.wav", SynthesiseClick());
  ok &= WriteWav(root / "sounds" / "snap.wav", SynthesiseSnap());
  ok &= WriteWav(root / "sounds" / "finish.wav", SynthesiseFinish());
  Picture picture;
  int channels = 0;
  const std::string icon_source = (root / "levels" / "citrus-fruits.jpg").string();
  if (uint8_t* data = stbi_load(icon_source.c_str(), &picture.w, &picture.h, &channels, 3)) {
    picture.rgb.assign(data, data + static_cast<size_t>(picture.w) * picture.h * 3);
    stbi_image_free(data);
    for (int size : {32, 180, 192, 512}) {
      const std::string name = "icon-" + std::to_string(size) + ".png";
      ok &= WritePng(root / "web" / name, size, size, DrawIcon(picture, size, 1.0));
    }
    // The maskable icon's safe zone is the centred circle of 80 % of its width.
    ok &= WritePng(root / "web" / "icon-maskable-512.png", 512, 512, DrawIcon(picture, 512, 0.72));
  } else {
    std::fprintf(stderr, "cannot read %s for the icons\n", icon_source.c_str());
    ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "writing the generated assets under %s failed\n", root.string().c_str());
    return 1;
  }
  std::printf(
      "wrote mask/tab.png, test/test-picture.png, test/test-picture-300.png, "
      "sounds/click.wav, sounds/snap.wav, sounds/finish.wav, web/icon-*.png under %s\n",
      root.string().c_str());
  return 0;
}
