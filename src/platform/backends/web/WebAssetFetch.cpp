/*
 * Turns the build's manifest into a table from game path to address, hash and size, and passes
 * requests for those files to the page's script. The constructor fills the table once; afterwards
 * it is only read. Progress and results live on the script's side, so a caller uses Start, then
 * Poll until the state is no longer Fetching.
 */
#include "platform/backends/web/WebAssetFetch.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

// js/library_snapfit_asset_fetch.js
extern "C" {
void snapfit_fetch_list_start();
void snapfit_fetch_start(const char* path, const char* url, const char* sha256, double total);
int snapfit_fetch_state(const char* path);
double snapfit_fetch_fraction(const char* path);
char* snapfit_fetch_error(const char* path);
int snapfit_fetch_reachable(const char* url);
int snapfit_fetch_gone(const char* url);
}

namespace snapfit {

WebAssetFetch::WebAssetFetch(const std::string& manifest, const std::string& assetRoot,
                             const std::string& urlPrefix) {
  snapfit_fetch_list_start();
  std::string text, error;
  // On failure the table stays empty: Knows, Gone and Reachable then answer false and Start does
  // nothing.
  if (!ReadFile(manifest, text, &error)) {
    Log::Error("WebAssetFetch: " + error + "; only the assets packed with the page are there");
    return;
  }
  // Without exceptions a syntax error gives a discarded value, which is no object and so takes the
  // branch below.
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    Log::Error("WebAssetFetch: " + manifest +
               " is not a JSON object; only the assets packed with the page are there");
    return;
  }
  for (const auto& [name, entry] : doc.items()) {
    if (!entry.is_object() || !entry.contains("sha256") || !entry["sha256"].is_string()) continue;
    File f;
    f.url = urlPrefix + name;
    f.sha256 = entry["sha256"].get<std::string>();
    f.bytes = entry.value("bytes", 0.0);
    // With root "/data" and prefix "assets/", "levels/x.jpg" is stored under "/data/levels/x.jpg"
    // with the address "assets/levels/x.jpg".
    files_[assetRoot + "/" + name] = std::move(f);
  }
}

bool WebAssetFetch::Knows(const std::string& path) const { return files_.count(path) != 0; }

void WebAssetFetch::Start(const std::string& path) {
  auto it = files_.find(path);
  // State 1 is a fetch under way, which is not started twice; a failed one (3) may be started
  // again.
  if (it == files_.end() || snapfit_fetch_state(path.c_str()) == 1) return;
  snapfit_fetch_start(path.c_str(), it->second.url.c_str(), it->second.sha256.c_str(),
                      it->second.bytes);
}

AssetFetch::Status WebAssetFetch::Poll(const std::string& path) {
  AssetFetch::Status s;
  switch (snapfit_fetch_state(path.c_str())) {
    case 1:
      s.state = AssetFetch::State::Fetching;
      s.fraction = float(snapfit_fetch_fraction(path.c_str()));
      break;
    case 2:
      s.state = AssetFetch::State::Local;
      s.fraction = 1;
      break;
    case 3: {
      s.state = AssetFetch::State::Failed;
      // The script's string is ours to free, after s.error has copied it.
      char* error = snapfit_fetch_error(path.c_str());
      s.error = error;
      free(error);
      break;
    }
    default:
      s.state = AssetFetch::State::Missing;
  }
  return s;
}

// Asks by address, while the fetch state is kept by path.
bool WebAssetFetch::Gone(const std::string& path) const {
  auto it = files_.find(path);
  return it != files_.end() && snapfit_fetch_gone(it->second.url.c_str()) != 0;
}

bool WebAssetFetch::Reachable(const std::string& path) const {
  auto it = files_.find(path);
  return it != files_.end() && snapfit_fetch_reachable(it->second.url.c_str()) != 0;
}

}  // namespace snapfit
