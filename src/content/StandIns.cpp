#include "content/StandIns.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "content/PictureCache.h"
#include "content/PictureLoader.h"
#include "content/PictureSprite.h"
#include "content/Placeholders.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"

namespace snapfit {
namespace {

// The stand-ins handed out, by the path of their picture.
struct StandInList {
  std::map<std::string, std::vector<std::weak_ptr<Sprite>>> sprites;
  std::vector<std::string> fetching;  // pictures Fetch waits for
  // Stand-ins whose preview is on its way, by the preview's path.
  std::map<std::string, std::vector<std::weak_ptr<Sprite>>> awaitingPreview;
};

StandInList& List() {
  static StandInList list;
  return list;
}

// Why a fetch failed, as the platform says, or that the server lacks the file.
std::string Why(const std::string& error) {
  return error.empty() ? std::string("it is not on the server") : error;
}

}  // namespace

std::shared_ptr<Sprite> StandIns::Make(const std::string& path, const std::string& preview,
                                       int width, int height) {
  // The browser fetches the previews too, as the game starts: until one is
  // in, its stand-in is a plain tile of the picture's shape.
  const bool previewLater = NotHereYet(preview);
  std::shared_ptr<Texture> tex;
  if (previewLater) {
    tex = Placeholders::WaitingTile(width, height);
  } else {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(preview, ec)) return nullptr;
    tex = PictureCache::Picture(preview);
    if (!tex) return nullptr;
  }
  auto sprite = PictureSprite(tex);
  sprite->MakeStandIn(path, Vec2{float(width), float(height)});
  List().sprites[path].push_back(sprite);
  if (previewLater) AwaitPreview(preview, sprite);
  return sprite;
}

void StandIns::Fetch(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || !sprite->standIn()) return;
  const std::string path = sprite->source();
  auto& fetching = List().fetching;
  if (std::find(fetching.begin(), fetching.end(), path) != fetching.end()) return;
  fetching.push_back(path);
  AssetFetch::WhenReady(path, [path](const AssetFetch::Status& status) {
    std::erase(List().fetching, path);
    if (status.state == AssetFetch::State::Local)
      Replace(path);
    else
      LogFailedFetch(path, status.error);
  });
}

std::vector<PreloadStep> StandIns::FetchSteps(const std::string& path) {
  std::vector<PreloadStep> steps;
  if (!NotHereYet(path) && PictureCache::Has(path)) return steps;
  // The fetch counts for most of the wait on a phone's network; the decode
  // for the rest.
  constexpr float kFetchWeight = 4;
  struct Fetch {
    bool started = false;
    bool failed = false;
  };
  auto fetch = std::make_shared<Fetch>();
  steps.emplace_back(
      [path, fetch]() -> PreloadStep::Result {
        const AssetFetch::Status s =
            fetch->started ? AssetFetch::Peek(path) : AssetFetch::Request(path);
        fetch->started = true;
        if (s.state == AssetFetch::State::Fetching) return PreloadStep::Pending(s.fraction);
        if (s.state != AssetFetch::State::Local) {
          fetch->failed = true;
          LogFailedFetch(path, s.error);
        }
        return PreloadStep::Done();
      },
      kFetchWeight);
  steps.push_back(PictureLoader::LoadStep(
      path, [fetch] { return fetch->failed; }, [path] { Replace(path); }));
  return steps;
}

void StandIns::Replace(const std::string& path) {
  auto it = List().sprites.find(path);
  if (it == List().sprites.end()) return;
  std::shared_ptr<Texture> tex = PictureCache::Picture(path);
  if (!tex) return;  // logged by PictureCache; the previews stay
  for (const std::weak_ptr<Sprite>& w : it->second)
    if (std::shared_ptr<Sprite> sprite = w.lock()) sprite->Replace(tex, WholeOf(*tex), kPicturePixelsPerUnit);
  List().sprites.erase(it);
}

bool StandIns::NotHereYet(const std::string& path) {
  const AssetFetch::Status s = AssetFetch::Peek(path);
  return s.state != AssetFetch::State::Local && AssetFetch::Knows(path);
}

void StandIns::AwaitPreview(const std::string& preview, const std::shared_ptr<Sprite>& sprite) {
  auto& waiting = List().awaitingPreview[preview];
  waiting.push_back(sprite);
  if (waiting.size() > 1) return;  // asked for already
  AssetFetch::WhenReady(preview, [preview](const AssetFetch::Status& status) {
    auto node = List().awaitingPreview.extract(preview);
    if (node.empty()) return;
    std::shared_ptr<Texture> tex =
        status.state == AssetFetch::State::Local ? PictureCache::Picture(preview) : nullptr;
    if (!tex) {
      if (status.state != AssetFetch::State::Local)
        Log::Error("Content: the preview " + preview + " could not be fetched (" +
                   Why(status.error) +
                   "); its tile stays plain until the picture itself is fetched");
      return;  // a preview that cannot be decoded was logged by PictureCache
    }
    for (const std::weak_ptr<Sprite>& w : node.mapped()) {
      std::shared_ptr<Sprite> s = w.lock();
      if (!s || !s->standIn()) continue;  // gone, or the picture itself came first
      const std::string source = s->source();
      const Vec2 fullSize = s->sourceSize();
      s->Replace(tex, WholeOf(*tex), kPicturePixelsPerUnit);
      s->MakeStandIn(source, fullSize);
    }
  });
}

void StandIns::LogFailedFetch(const std::string& path, const std::string& error) {
  Log::Error("Content: the picture " + path + " could not be fetched (" + Why(error) +
             "); its preview stays in its place");
}

}  // namespace snapfit
