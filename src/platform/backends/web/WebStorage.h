#pragma once
// The data folder's copy in the browser's storage.
//
// Provides:
// - "/snapfit" as the data folder's default, kept in IndexedDB (snapfit-pre.js
//   mounts it and loads it before main() runs); the log file capped
// - a copy back to IndexedDB after every file the game saves, from any thread
//   (queued to the page's thread), and one on request (the page hidden)
// - the outcome of every copy reported to SaveHealth (a failed one after its retries)
// - copies asked for while one runs joined into one more after it; a failed
//   copy made again, up to 3 times in a row
// - one writer: the page loads the folder only while it holds the tab lock
//   (snapfit-pre.js); once another tab takes over, no copy is made again
// Limits: IndexedDB is written after the save, not with it: a tab killed in
// between loses that save.
// Depends on: emscripten's IDBFS, js/library_snapfit_storage.js.
#include <cstddef>

namespace snapfit {

class WebStorage final {
 public:
  // The folder the page keeps in IndexedDB.
  static constexpr const char* kDataFolder = "/snapfit";
  // The log file keeps at most this many bytes (the browser's storage is small).
  static constexpr size_t kLogLimit = 256 * 1024;

  WebStorage() = default;
  // Saved files are no longer copied.
  ~WebStorage();

  // Makes kDataFolder the data folder's default and caps the log file.
  static void InstallDataFolderDefault();
  // From now on every file the game saves reaches IndexedDB right after the save.
  void Start();
  // Copies the data folder to IndexedDB now; on the page's thread only.
  static void Sync();

 private:
  WebStorage(const WebStorage&) = delete;
  WebStorage& operator=(const WebStorage&) = delete;
};

}  // namespace snapfit
