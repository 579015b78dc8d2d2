/*
 * Turns the entries of the content list into sprites, sound clips and preload steps. A picture's
 * path goes through StandIns, which says whether it still waits to be fetched, then to
 * PictureLoader and PictureCache for decoding, and ends as a named sprite; sounds are checked on
 * disk and with AssetFetch before a clip is made. The object's own state is its list, while
 * decoded textures live in the process-wide cache. Replacing the global content destroys the
 * previous object, so references from an earlier Global() must be dropped by then.
 */
#include "content/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "content/PictureCache.h"
#include "content/PictureLoader.h"
#include "content/PictureSprite.h"
#include "content/Placeholders.h"
#include "content/StandIns.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"

namespace snapfit {
namespace {

// Holds null until Global() or UseRoot() fills it; being a function-local static, it is ready
// whenever the first caller arrives.
std::unique_ptr<Content>& GlobalSlot() {
  static std::unique_ptr<Content> content;
  return content;
}

// "levels/x.jpg" gives "x".
std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// The short sound `file` of the content list, held in memory; null (said in
// the log, with what goes silent) when none is named or the file is missing.
std::shared_ptr<AudioClip> ShortSound(const ContentList& list, const std::string& file,
                                      const std::string& what, const std::string& silent) {
  // An empty name must not reach PathOf, which would return the root folder with a slash and hide
  // that nothing was named.
  const std::string path = file.empty() ? std::string() : list.PathOf(file);
  std::error_code ec;
  // With the error_code overload, a path that cannot be examined counts as not here instead of
  // throwing.
  const bool here = !path.empty() && std::filesystem::is_regular_file(path, ec);
  if (path.empty() || (!here && !AssetFetch::Knows(path))) {
    Log::Error("Content: the " + what + " sound " + (path.empty() ? "(none named)" : path) +
               " is missing; " + silent);
    return nullptr;
  }
  // A sound the platform fetches (the browser's finished-picture sound)
  // comes once the screen's pictures are in, before it is played.
  if (!here) AssetFetch::RequestLater(path);
  // The clip is made even when its file has yet to arrive; the request above was queued first.
  return AudioClip::Create(path, AudioClip::LoadType::InMemory);
}

}  // namespace

std::string Content::DefaultRoot() {
  // An empty variable counts as unset, otherwise paths would start at "/".
  if (const char* env = std::getenv("SNAPFIT_ASSETS"); env && *env) return env;
  return std::string(SNAPFIT_SOURCE_DIR) + "/assets";
}

Content& Content::Global() {
  auto& slot = GlobalSlot();
  if (!slot) slot = std::make_unique<Content>(DefaultRoot());
  return *slot;
}

void Content::UseRoot(const std::string& root) { GlobalSlot() = std::make_unique<Content>(root); }

Content::Content(std::string root) : list_(std::move(root)) {}

std::vector<std::shared_ptr<Sprite>> Content::LevelSprites() const {
  std::vector<std::string> files, names;
  for (const ContentList::Level& l : list_.levels()) {
    files.push_back(l.file);
    // An untitled level takes its file's stem as name.
    names.push_back(l.title.empty() ? Stem(l.file) : l.title);
  }
  return Sprites(files, names);
}

std::vector<std::shared_ptr<Sprite>> Content::BackgroundSprites() const {
  std::vector<std::string> names;
  for (const auto& b : list_.backgrounds()) names.push_back(Stem(b));
  return Sprites(list_.backgrounds(), names);
}

std::shared_ptr<Sprite> Content::MaskSprite() const {
  if (list_.mask().empty()) {
    Log::Error("Content: no \"mask\" in " + list_.PathOf("content.json") + "; pieces get no tabs");
    return nullptr;
  }
  // No placeholder here: a missing mask is the board's to replace with a drawn tab.
  std::shared_ptr<Texture> tex = PictureCache::Picture(list_.PathOf(list_.mask()));
  // PictureCache has already logged why the decoding failed.
  if (!tex) return nullptr;
  auto sprite = PictureSprite(tex);
  sprite->name = Stem(list_.mask());
  return sprite;
}

// Unlike levels and backgrounds, a missing track is dropped without a placeholder, so an index
// into the result need not match the list in content.json.
std::vector<std::shared_ptr<AudioClip>> Content::MusicClips(bool game) const {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const std::string& file : game ? list_.gameMusic() : list_.menuMusic()) {
    const std::string path = list_.PathOf(file);
    std::error_code ec;
    // A file the platform fetches on first need is there for the player.
    if (!std::filesystem::is_regular_file(path, ec) && !AssetFetch::Knows(path)) {
      Log::Error("Content: the music file " + path + " is missing; it is left out");
      continue;
    }
    out.push_back(AudioClip::Create(path, AudioClip::LoadType::Streaming));
  }
  return out;
}

std::shared_ptr<AudioClip> Content::ClickClip() const {
  return ShortSound(list_, list_.click(), "click", "controls click silently");
}

std::shared_ptr<AudioClip> Content::SnapClip() const {
  return ShortSound(list_, list_.snap(), "snap", "pieces join silently");
}

std::shared_ptr<AudioClip> Content::FinishClip() const {
  return ShortSound(list_, list_.finish(), "finish", "a finished picture makes no sound");
}

// Pictures still waiting to be fetched are not among these paths, so progress covers just those
// that can be decoded now.
void Content::Preload(const std::function<void(float)>& progress) const {
  PictureLoader::LoadAll(PicturePaths(), progress);
}

std::vector<PreloadStep> Content::PreloadSteps() const {
  return PictureLoader::LoadSteps(PicturePaths());
}

// Steps for the level come before those for the background. An index outside its list, such as -1,
// adds nothing.
std::vector<PreloadStep> Content::GameFetchSteps(int level, int background) const {
  std::vector<PreloadStep> steps;
  auto add = [&](const std::string& file) {
    for (PreloadStep& s : StandIns::FetchSteps(list_.PathOf(file))) steps.push_back(std::move(s));
  };
  const auto& levels = list_.levels();
  const auto& backgrounds = list_.backgrounds();
  // The sign is tested before the conversion to size_t, where -1 would become a huge index.
  if (level >= 0 && level < int(levels.size())) add(levels[size_t(level)].file);
  if (background >= 0 && background < int(backgrounds.size())) add(backgrounds[size_t(background)]);
  return steps;
}

std::vector<std::string> Content::PicturePaths() const {
  std::vector<std::string> paths;
  for (const ContentList::Level& l : list_.levels()) paths.push_back(list_.PathOf(l.file));
  for (const auto& b : list_.backgrounds()) paths.push_back(list_.PathOf(b));
  if (!list_.mask().empty()) paths.push_back(list_.PathOf(list_.mask()));
  // Decoding a picture that has not arrived would fail, and PictureCache::Picture records a
  // failure as a null that later calls get back.
  std::erase_if(paths, [](const std::string& p) { return StandIns::NotHereYet(p); });
  return paths;
}

// Gives exactly one sprite per file in the same order, so `names` must be at least as long as
// `files`. With three files of which the second cannot be decoded, the result still has three
// sprites and the third stays at index 2.
std::vector<std::shared_ptr<Sprite>> Content::Sprites(const std::vector<std::string>& files,
                                                      const std::vector<std::string>& names) const {
  std::vector<std::string> paths, here;
  for (const auto& f : files) {
    paths.push_back(list_.PathOf(f));
    // A cached path counts as here even if its decoding failed, since Has() also sees recorded
    // failures; such a picture ends as the placeholder below.
    if (!StandIns::NotHereYet(paths.back()) || PictureCache::Has(paths.back()))
      here.push_back(paths.back());
  }
  // Decoding the whole batch first lets the loop below take textures from the cache instead of
  // decoding one by one.
  PictureLoader::LoadAll(here, nullptr);
  std::vector<std::shared_ptr<Sprite>> out;
  for (size_t i = 0; i < files.size(); ++i) {
    if (std::find(here.begin(), here.end(), paths[i]) == here.end()) {
      int w = 0, h = 0;
      std::shared_ptr<Sprite> standIn =
          list_.FullSize(files[i], w, h)
              ? StandIns::Make(paths[i], list_.PreviewPathOf(files[i]), w, h)
              : nullptr;
      if (standIn) {
        standIn->name = names[i];
        out.push_back(std::move(standIn));
        continue;
      }
    }
    std::shared_ptr<Texture> tex = PictureCache::Picture(paths[i]);
    if (!tex) {
      Log::Error("Content: " + names[i] + " is shown as a plain placeholder in its place");
      tex = Placeholders::Picture();
    }
    auto sprite = PictureSprite(tex);
    sprite->name = names[i];
    out.push_back(std::move(sprite));
  }
  return out;
}

}  // namespace snapfit
