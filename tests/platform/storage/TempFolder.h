#pragma once
// A fresh folder under the system's temporary folder, removed with all its
// contents when the test ends.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/storage/AtomicFile.h"

namespace snapfit::storage_test {

class TempFolder final {
 public:
  explicit TempFolder(const std::string& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = PathJoin(parent, "snapfit-storage-XXXXXX");
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return PathJoin(path_, name); }

 private:
  std::string path_;

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// Plain file access that bypasses the code under test.
inline void WritePlainFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string ReadPlainFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace snapfit::storage_test
