#include "platform/backends/web/WebDownloads.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/storage/PicturesFolder.h"

// js/library_snapfit_downloads.js
extern "C" void snapfit_download_file(const char* path);

namespace snapfit {
namespace {

// The page's file system and DOM live on the page's thread: an export
// finished on another thread (the threaded build's export thread) queues its
// download to that thread and goes on at once; on the page's thread it runs
// there and then. EM_ASM names its arguments $0, $1...: not an identifier
// C++ allows.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
void DownloadFromAnyThread(const std::string& path) {
  char* copy = strdup(path.c_str());  // freed by snapfit_web_download
  if (copy) MAIN_THREAD_ASYNC_EM_ASM(_snapfit_web_download($0), copy);
}
#pragma clang diagnostic pop

}  // namespace

WebDownloads::~WebDownloads() { PicturesFolder::SetExportListener(nullptr); }

void WebDownloads::Start() {
  PicturesFolder::SetExportListener([](const std::string& path) { DownloadFromAnyThread(path); });
}

}  // namespace snapfit

extern "C" {

// An exported picture's download (the path was copied for the queue: freed here).
EMSCRIPTEN_KEEPALIVE void snapfit_web_download(char* path) {
  snapfit_download_file(path);
  std::free(path);
}

}  // extern "C"
