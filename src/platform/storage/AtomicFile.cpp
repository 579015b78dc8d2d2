#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace snapfit {
namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::function<int(const std::string&)>& WriteRefusal() {
  static std::function<int(const std::string&)> refuse;
  return refuse;
}

std::function<void(const std::string&)>& WriteListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

// Text of an errno value; thread safe, unlike strerror.
std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Stores "what: path: reason" in `error` (when given) and returns false.
bool Fail(std::string* error, std::string_view what, const std::string& path, int err) {
  if (error) {
    *error = std::string(what);
    *error += " ";
    *error += path;
    *error += ": ";
    *error += ErrnoText(err);
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Writes all of `bytes`, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Syncs a folder so that a rename inside it survives a power loss. File
// systems that cannot sync folders answer EINVAL; that is no failure.
bool SyncFolder(const std::string& folder, int* err) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  *err = errno;
  ::close(fd);
  return ok;
}

// Copies `from` into a new file `to` that must not exist yet (O_EXCL keeps the
// no-replace promise). A partly written `to` is removed on failure.
bool CopyToNewFile(const std::string& from, const std::string& to, std::string* error) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(error, "cannot open", from, errno);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    int err = errno;
    ::close(in);
    if (err == EEXIST) return Fail(error, "cannot move " + from + " to", to, err);
    return Fail(error, "cannot create", to, err);
  }
  char buffer[64 * 1024];
  bool ok = true;
  int err = 0;
  std::string failedPath = to;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      err = errno;
      failedPath = from;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(out, std::string_view(buffer, size_t(n)))) {
      ok = false;
      err = errno;
      break;
    }
  }
  if (ok && ::fsync(out) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  ::close(in);
  if (!ok) {
    ::unlink(to.c_str());
    return Fail(error, failedPath == from ? "cannot read" : "cannot write", failedPath, err);
  }
  return true;
}

// Removes the original after a link or a copy made the file visible at `to`.
bool RemoveOriginal(const std::string& from, const std::string& to, bool undoTarget,
                    std::string* error) {
  if (::unlink(from.c_str()) == 0) {
    int err = 0;
    SyncFolder(FolderOf(to), &err);  // Best effort: the move itself has happened.
    return true;
  }
  int err = errno;
  if (undoTarget) ::unlink(to.c_str());
  return Fail(error, "cannot remove the original after moving it to " + to + ":", from, err);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string tmp = path + ".tmp";
  std::function<int(const std::string&)> refuse;
  {
    std::lock_guard lock(HookMutex());
    refuse = WriteRefusal();
  }
  if (refuse)
    if (const int err = refuse(path); err != 0) return Fail(error, "cannot write", tmp, err);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create", tmp, errno);

  // Raw write() has no user-space buffer, so fsync alone puts the bytes on disk.
  bool ok = WriteAll(fd, bytes);
  int err = errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Fail(error, "cannot write", tmp, err);
  }

  std::function<void(const std::string&)> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) hook(tmp);

  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, "cannot replace", path, err);
  }
  if (!SyncFolder(FolderOf(path), &err)) {
    return Fail(error, "wrote " + path + " but cannot sync its folder", FolderOf(path), err);
  }
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard lock(HookMutex());
    listener = WriteListener();
  }
  if (listener) listener(path);
  return true;
}

bool RemoveFolder(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) {
    if (error) *error = "cannot remove " + path + ": " + ec.message();
    return false;
  }
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard lock(HookMutex());
    listener = WriteListener();
  }
  if (listener) listener(path);
  return true;
}

void SetWriteListener(std::function<void(const std::string& path)> listener) {
  std::lock_guard lock(HookMutex());
  WriteListener() = std::move(listener);
}

namespace {
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}
}  // namespace

std::string ByteSizeText(size_t bytes) {
  if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool ReadFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
  out.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  // It has no effect on a regular file's reads.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(error, "cannot open", path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int err = errno;
    ::close(fd);
    return Fail(error, "cannot read", path, err);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    if (error) *error = "cannot read " + path + ": it is " + KindOf(info.st_mode) +
                        ", not a regular file";
    return false;
  }
  auto tooLarge = [&] {
    ::close(fd);
    out.clear();
    out.shrink_to_fit();
    if (error)
      *error = "cannot read " + path + ": it holds more than " + ByteSizeText(maxBytes) +
               ", the most a file of its kind may hold";
    return false;
  };
  if (uint64_t(info.st_size) > maxBytes) return tooLarge();
  out.reserve(size_t(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      out.clear();
      return Fail(error, "cannot read", path, err);
    }
    if (n == 0) break;
    // A file that grows while it is read (or reports a wrong size) stops at the cap too.
    if (out.size() + size_t(n) > maxBytes) return tooLarge();
    out.append(buffer, size_t(n));
  }
  ::close(fd);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (std::filesystem::is_directory(path)) return true;
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (error) *error = "cannot create the folder " + path + ": " + ec.message();
  return false;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to, std::string* error) {
  const std::string what = "cannot move " + from + " to";
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
  // One system call that refuses to replace: the best way where it exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    int err = 0;
    SyncFolder(FolderOf(to), &err);  // Best effort: the move itself has happened.
    return true;
  }
  if (errno == EXDEV) {
    if (!CopyToNewFile(from, to, error)) return false;
    return RemoveOriginal(from, to, false, error);
  }
  // Older kernels and some file systems lack the flag; link() is the fallback.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) {
    return Fail(error, what, to, errno);
  }
#endif
  // link() fails with EEXIST rather than replace, so the target is safe.
  if (::link(from.c_str(), to.c_str()) == 0) return RemoveOriginal(from, to, true, error);
  int err = errno;
  // Another file system, or one without hard links (FAT on shared storage).
  // EMLINK: the browser build's in-memory file system refuses every link().
  if (err == EXDEV || err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK) {
    if (!CopyToNewFile(from, to, error)) return false;
    return RemoveOriginal(from, to, false, error);
  }
  return Fail(error, what, to, err);
}

std::string PathJoin(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  while (!a.empty() && a.back() == '/') a.remove_suffix(1);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  std::string joined(a);
  joined += '/';
  joined += b;
  return joined;
}

namespace detail {
void SetBeforeRenameHook(std::function<void(const std::string& tmpPath)> hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

void SetWriteRefusal(std::function<int(const std::string& path)> refuse) {
  std::lock_guard lock(HookMutex());
  WriteRefusal() = std::move(refuse);
}
}  // namespace detail

}  // namespace snapfit
