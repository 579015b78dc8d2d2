#pragma once
// SaveHealth: whether the game's stores are being written, for the screens
// to say so. Each store (the saved game, its undo history, the preference
// store, the browser's copy of the data folder) reports the outcome of its
// writes; while any store's last write failed, saving is failing, with the
// reason in a player's words (the storage is full, read-only, refused). A
// later write of that store that works clears it. Any thread; the screens
// poll it (version() changes with every change of state).
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace snapfit {

class SaveHealth final {
 public:
  enum class Store { Game, Undo, Prefs, Browser };

  // The process's one record, which the stores report to.
  static SaveHealth& Global();

  // The last write of `store` failed with `error` (the file system's text
  // from AtomicFile, or the browser's).
  void Failed(Store store, const std::string& error);
  // The last write of `store` worked.
  void Worked(Store store);
  // Some store's last write failed.
  bool failing() const;
  // "The game is not being saved: the storage is full", or the same for the
  // settings when only they fail; "" while every store works.
  std::string Notice() const;
  // Changes whenever a store starts or stops failing.
  uint64_t version() const;
  // Every store as working (a test's fresh start).
  void Reset();

  // The reason of a failure in a player's words: "the storage is full",
  // "the storage is read-only", "the storage refused to be written", or
  // "the storage cannot be written" when the text names no known cause.
  static std::string ReasonOf(const std::string& error);

 private:
  static constexpr size_t kStores = 4;
  mutable std::mutex mutex_;
  std::array<std::string, kStores> errors_{};  // "" while the store works
  uint64_t version_ = 0;
};

}  // namespace snapfit
