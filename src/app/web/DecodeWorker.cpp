// The decode worker's module: the game's own picture decoding
// (DecodeImageMemory, stb) built as a small wasm module of its own, which
// decode-worker.js runs in a Web Worker so a level picture decodes beside
// the page's thread, pixel for pixel as it would on it.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "platform/storage/ImageCodec.h"

namespace {
std::string g_error;      // why the last decode failed
snapfit::Bitmap g_image;  // the last picture decoded, until released
}  // namespace

// Decodes the `size` bytes at `bytes`: returns the picture's RGBA (rows
// from the bottom), held until snapfit_decode_release, with its width and
// height in wh[0] and wh[1]; null when the file cannot be decoded
// (snapfit_decode_error says why).
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* snapfit_decode(const uint8_t* bytes, int size, int* wh) {
  g_image = {};
  g_error.clear();
  if (size <= 0 || !snapfit::DecodeImageMemory(bytes, size_t(size), g_image, &g_error)) {
    if (g_error.empty()) g_error = "no bytes";
    return nullptr;
  }
  wh[0] = g_image.width;
  wh[1] = g_image.height;
  return g_image.rgba.data();
}

// Lets go of the last picture's pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void snapfit_decode_release() { g_image = {}; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* snapfit_decode_error() { return g_error.c_str(); }

int main() { return 0; }
