// The decode worker's page side (WebDecoder, the page without threads).
// Runs on the page's thread.
mergeInto(LibraryManager.library, {
  // Module.snapfitDecoder: the worker, the results it sent back by job, how
  // many pictures it decoded, and why it cannot decode ("" while it can). The
  // worker starts once, ahead of the first picture, so its module is compiled
  // by the time one comes.
  snapfit_decoder_open__sig : 'v',
  snapfit_decoder_open : function() {
    if (Module.snapfitDecoder) return;
    var d = Module.snapfitDecoder =
        {worker : null, results : new Map(), forgotten : new Set(), decoded : 0, broken : ""};
    try {
      // The page may have started it already, beside a direct game link's picture.
      var early = Module.snapfitEarly && Module.snapfitEarly.decoder;
      d.worker = early ? early.worker : new Worker("decode-worker.js");
      if (early && early.error) d.broken = "the decode worker failed: " + early.error;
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
  },

  // Returns 1 when the bytes went to the worker, 0 when no worker runs.
  snapfit_decoder_post__sig : 'iiii',
  snapfit_decoder_post : function(job, bytes, size) {
    var d = Module.snapfitDecoder;
    if (!d || d.broken) return 0;
    var copy = HEAPU8.slice(bytes, bytes + size);
    d.worker.postMessage({id : job, bytes : copy.buffer}, [copy.buffer]);
    return 1;
  },

  // 0 while job `job` is decoding, 1 when done (its width and height written
  // to wh[0], wh[1]), 2 when it failed.
  snapfit_decoder_poll__sig : 'iii',
  snapfit_decoder_poll : function(job, wh) {
    var d = Module.snapfitDecoder;
    if (!d) return 2;
    var r = d.results.get(job);
    if (!r) return d.broken ? 2 : 0;
    if (!r.rgba) return 2;
    HEAP32[wh >> 2] = r.width;
    HEAP32[(wh >> 2) + 1] = r.height;
    return 1;
  },

  // Copies `size` bytes from `offset` of a finished job's pixels to `out`.
  snapfit_decoder_take__sig : 'viidd',
  snapfit_decoder_take : function(job, out, offset, size) {
    var d = Module.snapfitDecoder;
    HEAPU8.set(new Uint8Array(d.results.get(job).rgba, offset, size), out);
  },

  // Forgets a finished job's result.
  snapfit_decoder_drop__sig : 'vi',
  snapfit_decoder_drop : function(job) {
    var d = Module.snapfitDecoder;
    if (d) d.results.delete(job);
  },

  // Why job `job` failed, into `out` (`size` bytes); forgets the job.
  snapfit_decoder_error__sig : 'viii',
  snapfit_decoder_error : function(job, out, size) {
    var d = Module.snapfitDecoder;
    var r = d ? d.results.get(job) : null;
    stringToUTF8((r && r.error) || (d && d.broken) || "no decode worker", out, size);
    if (d) d.results.delete(job);
  },

  // Lets go of job `job`: its result now, or when it comes.
  snapfit_decoder_forget__sig : 'vi',
  snapfit_decoder_forget : function(job) {
    var d = Module.snapfitDecoder;
    if (!d) return;
    if (!d.results.delete(job)) d.forgotten.add(job);
  },
});
