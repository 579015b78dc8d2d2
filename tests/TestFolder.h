#pragma once
// Test helpers shared by every test folder: a fresh temporary folder removed
// with all its contents when the test ends, and plain file access that
// bypasses the code under test.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/storage/AtomicFile.h"

namespace snapfit::test {

class TestFolder final {
 public:
  // Makes "snapfit-test-XXXXXX" under `parent` (the system's temporary folder by default).
  explicit TestFolder(const std::string& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = PathJoin(parent, "snapfit-test-XXXXXX");
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TestFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return PathJoin(path_, name); }

 private:
  std::string path_;
};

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

}  // namespace snapfit::test
