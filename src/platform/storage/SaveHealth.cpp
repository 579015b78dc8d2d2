/*
 * Keeps the last error text of each store under one mutex, an empty text meaning that the store
 * works. Failed and Worked change the texts and raise version_ when a reader could see a
 * difference, while Notice turns them into one sentence. The mutex is not recursive: locked
 * methods may call ReasonOf, which takes no lock, but not one another.
 */
#include "platform/storage/SaveHealth.h"

#include <cerrno>
#include <system_error>

namespace snapfit {
namespace {

// The empty check matters because find("") succeeds in any text.
bool Mentions(const std::string& text, const std::string& what) {
  return !what.empty() && text.find(what) != std::string::npos;
}

// The system's own text for an errno, as AtomicFile writes it.
std::string ErrnoText(int err) { return std::generic_category().message(err); }

}  // namespace

SaveHealth& SaveHealth::Global() {
  static SaveHealth health;
  return health;
}

void SaveHealth::Failed(Store store, const std::string& error) {
  std::lock_guard lock(mutex_);
  std::string& slot = errors_[size_t(store)];
  // An empty error must not be stored as it is, since it would read as a working store.
  const std::string text = error.empty() ? std::string("failed") : error;
  if (slot == text) return;
  // Compares reasons, not texts: "disk full" errors naming two different files replace one another
  // without a new version, so pollers are not woken for the same message.
  if (slot.empty() || ReasonOf(slot) != ReasonOf(text)) ++version_;
  slot = text;
}

void SaveHealth::Worked(Store store) {
  std::lock_guard lock(mutex_);
  std::string& slot = errors_[size_t(store)];
  if (slot.empty()) return;
  slot.clear();
  ++version_;
}

bool SaveHealth::failing() const {
  std::lock_guard lock(mutex_);
  for (const std::string& e : errors_)
    if (!e.empty()) return true;
  return false;
}

std::string SaveHealth::Notice() const {
  std::lock_guard lock(mutex_);
  // The browser's copy holds the game and the settings alike.
  for (Store s : {Store::Game, Store::Browser, Store::Undo})
    if (const std::string& e = errors_[size_t(s)]; !e.empty())
      return "The game is not being saved: " + ReasonOf(e);
  if (const std::string& e = errors_[size_t(Store::Prefs)]; !e.empty())
    return "Settings are not being saved: " + ReasonOf(e);
  return {};
}

uint64_t SaveHealth::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void SaveHealth::Reset() {
  std::lock_guard lock(mutex_);
  for (std::string& e : errors_) e.clear();
  ++version_;
}

// Matches by substring, as the error may also carry a path. The first match wins, so a text naming
// several causes gets the earliest.
std::string SaveHealth::ReasonOf(const std::string& error) {
  if (Mentions(error, ErrnoText(ENOSPC)) || Mentions(error, ErrnoText(EDQUOT)) ||
      Mentions(error, "QuotaExceededError"))
    return "the storage is full";
  if (Mentions(error, ErrnoText(EROFS))) return "the storage is read-only";
  if (Mentions(error, ErrnoText(EACCES)) || Mentions(error, ErrnoText(EPERM)) ||
      Mentions(error, "refused"))
    return "the storage refused to be written";
  return "the storage cannot be written";
}

}  // namespace snapfit
