#pragma once
// The browser's asset source: the large assets the page did not load first
// (level pictures, backgrounds, music) are fetched from beside the page when
// first needed, with progress, and kept in the in-memory file system at the
// path the game reads.
//
// Implemented: the list of fetchable files with each file's SHA-256 and size
// comes from the build (remote.json in the asset package); a fetch's bytes are
// stored only when their hash is the build's (else it fails, "not this
// version's file"); HTTP errors and a network that is gone fail with a reason;
// the page's service worker keeps what was fetched, and "reachable" is a
// network that is up or a file the worker's cache already holds; a file the
// server lacks (404, or another version's bytes) first makes the page update
// to the server's version (index.html), and is "gone" when there is none.
// Missing: resuming a broken fetch (a new request starts from the beginning);
// checking hashes where the browser has no crypto.subtle (a page served over
// plain http from another machine): the file is then taken unchecked, and the
// page's console says so once.
// Depends on: js/library_snapfit_asset_fetch.js (fetch, the service worker's
// caches).
#include <map>
#include <string>

#include "platform/storage/AssetFetch.h"

namespace snapfit {

class WebAssetFetch final : public AssetFetch::Source {
 public:
  // Reads `manifest` (remote.json: {"levels/x.jpg": {"sha256": "...",
  // "bytes": N}, ...}); each file's path is `assetRoot` + "/" + its name, and
  // its address the page's folder + `urlPrefix` + its name.
  WebAssetFetch(const std::string& manifest, const std::string& assetRoot,
                const std::string& urlPrefix);

  bool Knows(const std::string& path) const override;
  void Start(const std::string& path) override;
  AssetFetch::Status Poll(const std::string& path) override;
  bool Reachable(const std::string& path) const override;
  bool Gone(const std::string& path) const override;

 private:
  struct File {
    std::string url, sha256;
    double bytes = 0;
  };
  std::map<std::string, File> files_;
};

}  // namespace snapfit
