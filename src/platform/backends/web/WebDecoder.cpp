/*
 * Passes a picture file's bytes to the page's decoder and gathers the pixels that come back. Start
 * posts the whole file under a new job number; each Poll with that number then copies one more
 * part into a bitmap kept in taking_, until the last part moves it out to the caller.
 */
#include "platform/backends/web/WebDecoder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/storage/AtomicFile.h"

// js/library_snapfit_decoder.js
extern "C" {
void snapfit_decoder_open();
int snapfit_decoder_post(int job, const uint8_t* bytes, int size);
int snapfit_decoder_poll(int job, int* wh);
void snapfit_decoder_take(int job, uint8_t* out, double offset, double size);
void snapfit_decoder_drop(int job);
void snapfit_decoder_error(int job, char* out, int size);
void snapfit_decoder_forget(int job);
}

namespace snapfit {

WebDecoder::WebDecoder() { snapfit_decoder_open(); }

int WebDecoder::Start(const std::string& path) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return 0;  // Picture() says why when it reads the file itself
  const int job = nextJob_++;
  // Job numbers begin at 1, which leaves 0 free to mean that nothing was started.
  return snapfit_decoder_post(job, reinterpret_cast<const uint8_t*>(bytes.data()),
                              int(bytes.size()))
             ? job
             : 0;
}

BackgroundDecoder::State WebDecoder::Poll(int job, Bitmap& image, std::string& error) {
  int wh[2] = {0, 0};
  switch (snapfit_decoder_poll(job, wh)) {
    case 0:
      return State::Pending;
    case 1: {
      auto [at, fresh] = taking_.try_emplace(job);
      Bitmap& taken = at->second;
      const size_t total = size_t(wh[0]) * size_t(wh[1]) * 4;
      if (fresh) {
        taken.width = wh[0];
        taken.height = wh[1];
        // Reserved whole, so later parts never move the pixels already copied.
        taken.rgba.reserve(total);
      }
      // The size reached is also the next offset: 1024 x 1024 pixels are 4194304 bytes, so one
      // poll copies 2097152 and answers Pending, the next copies the rest and answers Done.
      const size_t done = taken.rgba.size();
      const size_t part = std::min(kPartBytes, total - done);
      taken.rgba.resize(done + part);
      snapfit_decoder_take(job, taken.rgba.data() + done, double(done), double(part));
      if (taken.rgba.size() < total) return State::Pending;
      image = std::move(taken);
      taking_.erase(at);
      snapfit_decoder_drop(job);
      return State::Done;
    }
    default: {
      char why[256] = {};
      snapfit_decoder_error(job, why, int(sizeof why));
      error = why;
      return State::Failed;
    }
  }
}

void WebDecoder::Forget(int job) {
  taking_.erase(job);
  snapfit_decoder_forget(job);
}

}  // namespace snapfit
