#pragma once
// File and folder operations for everything the game stores. Writes go to a
// temporary file next to the target that is synced and then renamed over it,
// so a crash or power loss leaves either the old file or the new one, never
// a half-written mix. Every operation reports failure as a readable text that
// names the path and the system's reason.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace snapfit {

// Writes `bytes` to `path` atomically: `path + ".tmp"` in the same folder is
// written, flushed and synced, renamed over `path`, and the folder is synced.
// On failure returns false, fills `error`, removes the temporary file and
// leaves any earlier file at `path` as it was.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Called after every successful WriteFileAtomic with the path written (on
// the writing thread). The browser backend's files live in memory until it
// copies them to the browser's storage: it listens here to do so after each
// save. Pass nullptr to remove.
void SetWriteListener(std::function<void(const std::string& path)> listener);

// The most ReadFile reads unless told otherwise: more than any picture,
// font or stored file of the game holds.
inline constexpr size_t kReadFileDefaultCap = size_t(256) << 20;  // 256 MiB

// Reads the whole file into `out` (bytes as stored, no text conversion).
// Only a regular file (or a link to one) is read: a folder, FIFO, socket or
// device is refused without blocking on open, and a file of more than
// `maxBytes` bytes is refused (the error says the cap), so an endless or
// huge file can neither hang the game nor exhaust its memory.
bool ReadFile(const std::string& path, std::string& out, std::string* error = nullptr,
              size_t maxBytes = kReadFileDefaultCap);

// "64 MiB", "512 KiB", "100 bytes": a byte count for messages.
std::string ByteSizeText(size_t bytes);

// True when `path` names an existing regular file (a link to one counts).
bool FileExists(const std::string& path);

// Creates `path` and any missing parent folders; true when it exists as a
// folder afterwards.
bool CreateDirectories(const std::string& path, std::string* error = nullptr);

// Removes the folder `path` with everything in it (nothing when it does not
// exist), then tells the write listener, so a copy of the data folder kept
// elsewhere (the browser's storage) loses it too. False, with `error`, when
// something was left.
bool RemoveFolder(const std::string& path, std::string* error = nullptr);

// Moves the file `from` to `to` but never replaces an existing `to`: when `to`
// exists the move fails and both files stay as they were. Works across file
// systems (the file is then copied and the original removed).
bool MoveFileNoReplace(const std::string& from, const std::string& to,
                       std::string* error = nullptr);

// Joins two path parts with exactly one '/' between them. An empty part gives
// the other part unchanged.
std::string PathJoin(std::string_view a, std::string_view b);

namespace detail {
// Test hook: runs inside WriteFileAtomic after the temporary file is written
// and synced and before it is renamed over the target. Pass nullptr to remove.
void SetBeforeRenameHook(std::function<void(const std::string& tmpPath)> hook);
// Test hook: storage that refuses writes. Before each WriteFileAtomic the
// hook is asked with the target path; a non-zero errno it returns fails the
// write as the file system would (ENOSPC: full, EROFS: read-only), writing
// nothing. Pass nullptr to remove.
void SetWriteRefusal(std::function<int(const std::string& path)> refuse);
}  // namespace detail

}  // namespace snapfit
