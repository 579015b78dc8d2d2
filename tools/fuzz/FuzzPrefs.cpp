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

#include "FuzzFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace snapfit;
  Log::SetQuiet(true);
  const std::string path = PathJoin(fuzz::Folder(), "prefs.xml");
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
