#pragma once
// The page's picture decoder beside its thread: a Web Worker
// (decode-worker.js) running the game's own decoding built as a wasm module
// of its own (snapfit-decode.js), started with the decoder. A file's
// bytes go to it, its RGBA comes back, the same pixels DecodeImageFile
// gives. A worker that cannot start or fails turns every job down, so the
// game decodes on the page's thread instead (BackgroundDecoder). The
// pixels come over a few polls, kPartBytes each, so that no frame copies a
// whole large picture. Its page side: js/library_snapfit_decoder.js.
#include <map>
#include <string>

#include "platform/storage/BackgroundDecoder.h"

namespace snapfit {

class WebDecoder final : public BackgroundDecoder {
 public:
  WebDecoder();

  int Start(const std::string& path) override;
  State Poll(int job, Bitmap& image, std::string& error) override;
  void Forget(int job) override;

  static constexpr size_t kPartBytes = 2u << 20;

 private:
  int nextJob_ = 1;
  // The jobs whose pixels are being copied in, by job.
  std::map<int, Bitmap> taking_;
};

}  // namespace snapfit
