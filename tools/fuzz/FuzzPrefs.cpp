// libFuzzer target: the preference reader. Any bytes as prefs.xml open
// without a crash; the store then writes a file that opens again without
// a complaint and with the same values.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Prefs.h"

namespace {

// The fuzzer's data folder, removed at exit (kept alive for the exit handler).
const std::string& Folder() {
  static const std::string* folder = new std::string([] {
    // Memory-backed where there is such a folder: every save syncs its file.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "snapfit-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return pattern;
  }());
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace snapfit;
  Log::SetQuiet(true);
  const std::string path = PathJoin(Folder(), "prefs.xml");
  std::error_code ec;
  std::filesystem::remove(path + ".damaged", ec);
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  Prefs first;
  first.Open(path);
  const auto values = first.All();
  // A damaged file was moved aside and the store marked dirty: it writes a clean one.
  if (first.dirty() && !first.Flush()) std::abort();
  if (!std::filesystem::exists(path)) {
    // An undamaged, empty store writes no file: nothing to read back.
    if (!values.empty()) std::abort();
    return 0;
  }
  Log::Clear();
  Prefs second;
  second.Open(path);
  for (const LogEntry& e : Log::Entries())
    if (e.level == LogLevel::Error) std::abort();  // the written file is clean
  if (second.All() != values) std::abort();
  Log::Clear();
  return 0;
}
