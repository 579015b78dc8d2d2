/*
 * Builds clips owned by shared pointers, each numbered from one atomic counter that starts at 1.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <filesystem>

namespace snapfit {
namespace {
std::atomic<uint64_t> g_nextClipId{1};
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string path, LoadType loadType) {
  return std::make_shared<AudioClip>(PrivateTag{}, std::move(path), loadType);
}

// name_ is declared before path_, so it reads the path before the move takes it.
AudioClip::AudioClip(PrivateTag, std::string path, LoadType loadType)
    : name_(std::filesystem::path(path).stem().string()),
      path_(std::move(path)),
      loadType_(loadType),
      id_(g_nextClipId.fetch_add(1)) {}

}  // namespace snapfit
