#pragma once
// A fresh temporary folder as the data folder of a benchmark's engine: the
// preference store is emptied, the settings' statics reset and the log kept
// quiet; when it goes, all of that is undone and the folder removed.
// Declare it before the fixture's Engine, so the folder outlives the engine
// (and whatever the engine writes as it ends).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "settings/Settings.h"

namespace snapfit::bench {

class BenchDataFolder {
 public:
  BenchDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "snapfit-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    DataFolder::SetOverride(path_);
    Prefs::Global().DeleteAll();
    Settings::ResetStatics();
    Log::SetQuiet(true);
  }
  ~BenchDataFolder() {
    Settings::ResetStatics();
    DataFolder::SetOverride("");
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  BenchDataFolder(const BenchDataFolder&) = delete;
  BenchDataFolder& operator=(const BenchDataFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace snapfit::bench
