#include "platform/backends/web/WebDecoder.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/storage/AtomicFile.h"

namespace snapfit {
namespace {

// Module.snapfitDecoder: the worker, the results it sent back by job, how
// many pictures it decoded, and why it cannot decode ("" while it can). The
// worker starts once, ahead of the first picture, so its module is compiled
// by the time one comes.
EM_JS(void, DecoderOpen, (), {
  if (Module.snapfitDecoder) return;
  var d = Module.snapfitDecoder =
      {worker : null, results : new Map(), forgotten : new Set(), decoded : 0, broken : ""};
  try {
    d.worker = new Worker("decode-worker.js");
    d.worker.onmessage = function(e) {
      if (d.forgotten.delete(e.data.id)) return;  // nobody waits for it any more
      d.results.set(e.data.id, e.data);
      if (e.data.rgba) d.decoded++;
    };
    d.worker.onerror = function(e) {
      d.broken = "the decode worker failed: " + (e.message || "it could not start");
      if (e.preventDefault) e.preventDefault();
    };
  } catch (e) {
    d.broken = "no decode worker: " + e;
  }
});

// Returns 1 when the bytes went to the worker, 0 when no worker runs.
EM_JS(int, DecoderPost, (int job, const uint8_t* bytes, int size), {
  var d = Module.snapfitDecoder;
  if (!d || d.broken) return 0;
  var copy = HEAPU8.slice(bytes, bytes + size);
  d.worker.postMessage({id : job, bytes : copy.buffer}, [copy.buffer]);
  return 1;
});

// 0 while job `job` is decoding, 1 when done (its width and height written
// to wh[0], wh[1]), 2 when it failed.
EM_JS(int, DecoderPoll, (int job, int* wh), {
  var d = Module.snapfitDecoder;
  if (!d) return 2;
  var r = d.results.get(job);
  if (!r) return d.broken ? 2 : 0;
  if (!r.rgba) return 2;
  HEAP32[wh >> 2] = r.width;
  HEAP32[(wh >> 2) + 1] = r.height;
  return 1;
});

// Copies `size` bytes from `offset` of a finished job's pixels to `out`.
EM_JS(void, DecoderTake, (int job, uint8_t* out, double offset, double size), {
  var d = Module.snapfitDecoder;
  HEAPU8.set(new Uint8Array(d.results.get(job).rgba, offset, size), out);
});

// Forgets a finished job's result.
EM_JS(void, DecoderDrop, (int job), {
  var d = Module.snapfitDecoder;
  if (d) d.results.delete(job);
});

// Why job `job` failed, into `out` (`size` bytes); forgets the job.
EM_JS(void, DecoderError, (int job, char* out, int size), {
  var d = Module.snapfitDecoder;
  var r = d ? d.results.get(job) : null;
  stringToUTF8((r && r.error) || (d && d.broken) || "no decode worker", out, size);
  if (d) d.results.delete(job);
});

// Lets go of job `job`: its result now, or when it comes.
EM_JS(void, DecoderForget, (int job), {
  var d = Module.snapfitDecoder;
  if (!d) return;
  if (!d.results.delete(job)) d.forgotten.add(job);
});

}  // namespace

WebDecoder::WebDecoder() { DecoderOpen(); }

int WebDecoder::Start(const std::string& path) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return 0;  // Picture() says why when it reads the file itself
  const int job = nextJob_++;
  return DecoderPost(job, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size())) ? job
                                                                                              : 0;
}

BackgroundDecoder::State WebDecoder::Poll(int job, Bitmap& image, std::string& error) {
  int wh[2] = {0, 0};
  switch (DecoderPoll(job, wh)) {
    case 0:
      return State::Pending;
    case 1: {
      auto [at, fresh] = taking_.try_emplace(job);
      Bitmap& taken = at->second;
      const size_t total = size_t(wh[0]) * size_t(wh[1]) * 4;
      if (fresh) {
        taken.width = wh[0];
        taken.height = wh[1];
        taken.rgba.reserve(total);
      }
      const size_t done = taken.rgba.size();
      const size_t part = std::min(kPartBytes, total - done);
      taken.rgba.resize(done + part);
      DecoderTake(job, taken.rgba.data() + done, double(done), double(part));
      if (taken.rgba.size() < total) return State::Pending;
      image = std::move(taken);
      taking_.erase(at);
      DecoderDrop(job);
      return State::Done;
    }
    default: {
      char why[256] = {};
      DecoderError(job, why, int(sizeof why));
      error = why;
      return State::Failed;
    }
  }
}

void WebDecoder::Forget(int job) {
  taking_.erase(job);
  DecoderForget(job);
}

}  // namespace snapfit
