#pragma once
// The fuzz targets' data folder: made once per process, memory-backed where
// there is such a folder (every save syncs its file), and removed at exit.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace snapfit::fuzz {

// The folder's path; the string is never freed, so the exit handler can
// still read it.
inline const std::string& Folder() {
  static const std::string* folder = new std::string([] {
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

}  // namespace snapfit::fuzz
