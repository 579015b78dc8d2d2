// The page's picture decoder, in a Web Worker: runs snapfit-decode.js (the
// game's own decoding, a wasm module of its own) on each file the page posts
// ({id, bytes}) and posts back {id, width, height, rgba} (rows from the
// bottom) or {id, error}. Files posted before the module is ready wait.
var waiting = [];
var ready = false;

function decode(job) {
  var bytes = new Uint8Array(job.bytes);
  var input = Module._malloc(Math.max(1, bytes.length));
  var size = Module._malloc(8);
  Module.HEAPU8.set(bytes, input);
  var rgba = Module._snapfit_decode(input, bytes.length, size);
  Module._free(input);
  var width = Module.HEAP32[size >> 2], height = Module.HEAP32[(size >> 2) + 1];
  Module._free(size);
  if (!rgba) {
    self.postMessage({ id: job.id, error: Module.UTF8ToString(Module._snapfit_decode_error()) });
    return;
  }
  var out = Module.HEAPU8.slice(rgba, rgba + width * height * 4);
  Module._snapfit_decode_release();
  self.postMessage({ id: job.id, width: width, height: height, rgba: out.buffer }, [out.buffer]);
}

self.onmessage = function(e) {
  if (ready) decode(e.data);
  else waiting.push(e.data);
};

var Module = {
  onRuntimeInitialized: function() {
    ready = true;
    waiting.forEach(decode);
    waiting = [];
  },
};
importScripts("snapfit-decode.js");
