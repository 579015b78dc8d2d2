#pragma once
// Downloads: an exported picture leaves the page as a download.
//
// Provides:
// - each picture the game exports offered as a download with its file name,
//   from any thread (queued to the page's thread); the in-memory copy removed
//   once the browser has it
// Limits: the browser decides where the file goes (and may ask the player).
// Depends on: js/library_snapfit_downloads.js.
namespace snapfit {

class WebDownloads final {
 public:
  WebDownloads() = default;
  // Exported pictures are no longer downloaded.
  ~WebDownloads();

  // From now on every picture the game exports becomes a download.
  void Start();

 private:
  WebDownloads(const WebDownloads&) = delete;
  WebDownloads& operator=(const WebDownloads&) = delete;
};

}  // namespace snapfit
