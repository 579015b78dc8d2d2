#include "platform/backends/web/WebStorage.h"

#include <emscripten.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveHealth.h"

// js/library_snapfit_storage.js
extern "C" void snapfit_storage_sync();

namespace snapfit {
namespace {

// The page's file system and IndexedDB live on the page's thread: a save
// finished on another thread (the threaded build's writer thread) queues its
// storage copy to that thread and goes on at once; on the page's thread it
// runs there and then.
void SyncFromAnyThread() { MAIN_THREAD_ASYNC_EM_ASM(_snapfit_web_sync_again()); }

}  // namespace

WebStorage::~WebStorage() { SetWriteListener(nullptr); }

void WebStorage::InstallDataFolderDefault() {
  DataFolder::SetDefaultProvider([] { return std::string(kDataFolder); });
  Log::SetFileLimit(kLogLimit);
}

void WebStorage::Start() {
  SetWriteListener([](const std::string&) { SyncFromAnyThread(); });
}

void WebStorage::Sync() { snapfit_storage_sync(); }

}  // namespace snapfit

extern "C" {

// A copy queued from any thread, or made again after one that failed.
EMSCRIPTEN_KEEPALIVE void snapfit_web_sync_again() { snapfit::WebStorage::Sync(); }

// The outcome of a copy to IndexedDB: 0 stored, 1 the browser's storage is
// full, 2 the browser refused it for another reason.
EMSCRIPTEN_KEEPALIVE void snapfit_web_storage_outcome(int outcome) {
  using snapfit::SaveHealth;
  if (outcome == 0)
    SaveHealth::Global().Worked(SaveHealth::Store::Browser);
  else
    SaveHealth::Global().Failed(SaveHealth::Store::Browser,
                                outcome == 1 ? "the browser's storage is full (QuotaExceededError)"
                                             : "the browser refused to store the data folder");
}

}  // extern "C"
