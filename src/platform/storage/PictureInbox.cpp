/*
 * Keeps incoming pictures in one process-wide queue, first in, first out. Each push fills a
 * different field beside the name (path, bytes or refusal reason), and Pop moves the oldest entry
 * out. One mutex guards both the queue and the picker, so calls may come from different threads.
 */
#include "platform/storage/PictureInbox.h"

#include <deque>
#include <mutex>

namespace snapfit {
namespace {

struct Inbox {
  std::mutex mutex;
  std::deque<IncomingPicture> waiting;
  std::function<void()> picker;
};

Inbox& TheInbox() {
  // Built on first use, so even a push made during static initialisation finds a ready inbox.
  static Inbox inbox;
  return inbox;
}

}  // namespace

void PictureInbox::PushPath(const std::string& path) {
  std::lock_guard lock(TheInbox().mutex);
  TheInbox().waiting.push_back({path, path, {}, {}});
}

void PictureInbox::PushBytes(const std::string& name, std::string bytes) {
  std::lock_guard lock(TheInbox().mutex);
  TheInbox().waiting.push_back({name, {}, std::move(bytes), {}});
}

void PictureInbox::PushRefused(const std::string& name, const std::string& why) {
  std::lock_guard lock(TheInbox().mutex);
  TheInbox().waiting.push_back({name, {}, {}, why});
}

bool PictureInbox::Pop(IncomingPicture& out) {
  std::lock_guard lock(TheInbox().mutex);
  if (TheInbox().waiting.empty()) return false;
  out = std::move(TheInbox().waiting.front());
  TheInbox().waiting.pop_front();
  return true;
}

void PictureInbox::Clear() {
  std::lock_guard lock(TheInbox().mutex);
  TheInbox().waiting.clear();
}

void PictureInbox::SetPicker(std::function<void()> open) {
  std::lock_guard lock(TheInbox().mutex);
  TheInbox().picker = std::move(open);
}

bool PictureInbox::HasPicker() {
  std::lock_guard lock(TheInbox().mutex);
  return bool(TheInbox().picker);
}

bool PictureInbox::OpenPicker() {
  std::function<void()> open;
  {
    // Copied under the lock but called after its release: the mutex is not recursive, so a chooser
    // that pushes a picture directly would deadlock.
    std::lock_guard lock(TheInbox().mutex);
    open = TheInbox().picker;
  }
  if (!open) return false;
  open();
  return true;
}

}  // namespace snapfit
