#include "scenes/Content.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundDecoder.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using json = nlohmann::json;

// Decoded pictures of the process, by full path; a null texture records a
// picture that failed (it was logged then and is not tried again).
struct PictureCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Texture>> textures;
};

PictureCache& Cache() {
  static PictureCache cache;
  return cache;
}

std::unique_ptr<Content>& GlobalSlot() {
  static std::unique_ptr<Content> content;
  return content;
}

// The stand-ins handed out, by the path of their picture.
struct StandInList {
  std::map<std::string, std::vector<std::weak_ptr<Sprite>>> sprites;
  std::vector<std::string> fetching;  // pictures FetchStandIn waits for
  // Stand-ins whose preview is on its way, by the preview's path.
  std::map<std::string, std::vector<std::weak_ptr<Sprite>>> awaitingPreview;
};

StandInList& StandIns() {
  static StandInList list;
  return list;
}

// The picture is one the platform fetches and it is not here yet.
bool Remote(const std::string& path) {
  const AssetFetch::Status s = AssetFetch::Peek(path);
  return s.state != AssetFetch::State::Local && AssetFetch::Knows(path);
}

bool IsCached(const std::string& path) {
  std::lock_guard lock(Cache().mutex);
  return Cache().textures.count(path) != 0;
}

// Decodes `paths` into the cache on several threads; `progress` (may be
// empty) hears the fraction done from the calling thread.
void DecodeAll(const std::vector<std::string>& paths, const std::function<void(float)>& progress) {
  std::vector<std::string> todo;
  for (const auto& p : paths)
    if (!IsCached(p) && std::find(todo.begin(), todo.end(), p) == todo.end()) todo.push_back(p);
  if (todo.empty()) {
    if (progress) progress(1);
    return;
  }
  if (!Engine::backgroundThreads()) {
    // No threads here: one after the other on this thread.
    for (size_t i = 0; i < todo.size(); ++i) {
      Content::Picture(todo[i]);
      if (progress) progress(float(i + 1) / float(todo.size()));
    }
    return;
  }
  std::atomic<size_t> next{0};
  size_t done = 0;
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  auto work = [&] {
    for (size_t i = next++; i < todo.size(); i = next++) {
      Content::Picture(todo[i]);
      std::lock_guard lock(doneMutex);
      ++done;
      doneChanged.notify_one();
    }
  };
  const size_t threads =
      std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min<size_t>(todo.size(), 8));
  std::vector<std::thread> pool;
  for (size_t i = 0; i < threads; ++i) pool.emplace_back(work);
  {
    std::unique_lock lock(doneMutex);
    size_t reported = 0;
    while (reported < todo.size()) {
      doneChanged.wait(lock, [&] { return done != reported; });
      reported = done;
      if (progress) {
        lock.unlock();
        progress(float(reported) / float(todo.size()));
        lock.lock();
      }
    }
  }
  for (auto& t : pool) t.join();
}

// A preload step for the browser's threaded page: decodes `paths` on
// threads it starts itself, from the main thread (there a thread starts at
// once from the page's pool of workers, where one started by another thread
// would wait for the page's next turn), and is pending across frames until
// they are done; `then` runs on the main thread after. Dropped before it is
// done (another load replaced this one), it waits for its decoders.
// Preloads run as steps where threads run too: the steps' decoding goes to threads.
bool DecodeStepsOnThreads() { return Engine::steppedPreloads() && Engine::backgroundThreads(); }

PreloadStep DecodeOnThreads(std::vector<std::string> paths, std::function<void()> then,
                            float weight) {
  struct Decode {
    std::vector<std::string> paths;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::vector<std::thread> threads;
    ~Decode() {
      for (auto& t : threads)
        if (t.joinable()) t.join();
    }
  };
  auto state = std::make_shared<Decode>();
  state->paths = std::move(paths);
  return PreloadStep(
      [state, then = std::move(then)]() -> PreloadStep::Result {
        Decode& d = *state;
        if (d.threads.empty() && d.done < d.paths.size()) {
          const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                                  std::min<size_t>(d.paths.size(), 8));
          for (size_t i = 0; i < count; ++i)
            d.threads.emplace_back([&d] {
              for (size_t k = d.next++; k < d.paths.size(); k = d.next++) {
                Content::Picture(d.paths[k]);
                ++d.done;
              }
            });
        }
        if (d.done < d.paths.size())
          return PreloadStep::Pending(float(d.done) / float(d.paths.size()));
        for (auto& t : d.threads) t.join();
        d.threads.clear();
        if (then) then();
        return PreloadStep::Done();
      },
      weight);
}

// The most content.json may hold.
constexpr size_t kContentFileCap = size_t(16) << 20;
// The placeholder that stands in for a picture that cannot be decoded.
constexpr int kPlaceholderWidth = 512, kPlaceholderHeight = 384;

std::string StringField(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// The texture of a decoded picture, kept in the cache for `path` (unless
// another decode got there first: the cache keeps the first).
std::shared_ptr<Texture> KeepPicture(const std::string& path, Bitmap&& image) {
  auto tex = Texture::FromRgba(image.width, image.height, std::move(image.rgba));
  tex->name = Stem(path);
  std::lock_guard lock(Cache().mutex);
  return Cache().textures.try_emplace(path, std::move(tex)).first->second;
}

// A preload step for a page without threads whose platform decodes beside
// the main thread (BackgroundDecoder): pending while the decoder works on
// the picture, which then goes to the cache as Picture() puts it there. A
// decoder that cannot take the file or fails leaves it to Picture(), which
// decodes it in this step (and logs a file that is bad). `skip` (may be
// empty) says the picture is not to be decoded after all; `then` runs after.
PreloadStep DecodeBesideThePage(std::string path, std::function<bool()> skip,
                                std::function<void()> then) {
  struct Job {
    bool started = false;
    int id = 0;
    // A step dropped while its picture decodes (its load replaced or ended)
    // lets the decoder forget the job, and the pixels it would bring.
    ~Job() {
      if (id != 0)
        if (BackgroundDecoder* decoder = BackgroundDecoder::Installed()) decoder->Forget(id);
    }
  };
  auto job = std::make_shared<Job>();
  return PreloadStep([path = std::move(path), skip = std::move(skip), then = std::move(then),
                      job]() -> PreloadStep::Result {
    if (skip && skip()) return PreloadStep::Done();
    BackgroundDecoder* decoder = BackgroundDecoder::Installed();
    if (!job->started) {
      job->started = true;
      if (decoder && !IsCached(path)) job->id = decoder->Start(path);
    }
    if (job->id != 0 && decoder) {
      Bitmap image;
      std::string error;
      switch (decoder->Poll(job->id, image, error)) {
        case BackgroundDecoder::State::Pending:
          return PreloadStep::Pending(0.5f);
        case BackgroundDecoder::State::Done:
          KeepPicture(path, std::move(image));
          break;
        case BackgroundDecoder::State::Failed:
          Log::Info("Content: the picture " + path + " is decoded on the page's own thread (" +
                    error + ")");
          break;
      }
      job->id = 0;
    }
    Content::Picture(path);  // in the cache by now, or decoded here
    if (then) then();
    return PreloadStep::Done();
  });
}

}  // namespace

std::string Content::DefaultRoot() {
  if (const char* env = std::getenv("SNAPFIT_ASSETS"); env && *env) return env;
  return std::string(SNAPFIT_SOURCE_DIR) + "/assets";
}

Content& Content::Global() {
  auto& slot = GlobalSlot();
  if (!slot) slot = std::make_unique<Content>(DefaultRoot());
  return *slot;
}

void Content::UseRoot(const std::string& root) { GlobalSlot() = std::make_unique<Content>(root); }

Content::Content(std::string root) : root_(std::move(root)) {
  const std::string path = PathOf("content.json");
  std::string text, error;
  if (!ReadFile(path, text, &error, kContentFileCap)) {
    Log::Error("Content: " + error + "; the game goes on without levels, sizes, " +
               "backgrounds or sounds");
    return;
  }
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Content: " + path + " is not a JSON object; the game goes on without levels, " +
               "sizes, backgrounds or sounds");
    return;
  }
  loaded_ = true;
  ReadPreviewSizes();

  auto list = [&](const char* key) -> const json& {
    static const json empty = json::array();
    auto it = doc.find(key);
    if (it == doc.end()) return empty;
    if (!it->is_array()) {
      Log::Error(std::string("Content: \"") + key + "\" in " + path +
                 " is not a list; it is taken as empty");
      return empty;
    }
    return *it;
  };
  auto fileOf = [&](const json& entry, const char* key, size_t i) {
    std::string file = entry.is_object() ? StringField(entry, "file") : std::string();
    if (file.empty())
      Log::Error(std::string("Content: entry ") + std::to_string(i) + " of \"" + key + "\" in " +
                 path + " has no \"file\"; it is left out");
    return file;
  };

  const json& levels = list("levels");
  for (size_t i = 0; i < levels.size(); ++i)
    if (std::string file = fileOf(levels[i], "levels", i); !file.empty())
      levels_.push_back({file, StringField(levels[i], "title")});

  // The smallest level picture bounds the grid: every cell of every picture
  // must keep kMinCellPixels a side (a picture that cannot be read is shown
  // as the placeholder, which is cut like any other).
  int minWidth = std::numeric_limits<int>::max(), minHeight = std::numeric_limits<int>::max();
  for (const Level& l : levels_) {
    int w = kPlaceholderWidth, h = kPlaceholderHeight;
    if (!FullSize(l.file, w, h)) {
      w = kPlaceholderWidth;
      h = kPlaceholderHeight;
    }
    minWidth = std::min(minWidth, w);
    minHeight = std::min(minHeight, h);
  }
  const json& sizes = list("sizes");
  for (size_t i = 0; i < sizes.size(); ++i) {
    const json& s = sizes[i];
    const json* cols = s.is_object() && s.contains("columns") ? &s["columns"] : nullptr;
    const json* rows = s.is_object() && s.contains("rows") ? &s["rows"] : nullptr;
    // is_number_integer includes unsigned values, which get<int> would wrap.
    auto whole = [](const json* v) {
      return v && v->is_number_integer() && v->get<int64_t>() >= 1 &&
             v->get<int64_t>() <= kMaxGridCells;
    };
    const std::string entry = "Content: size " + std::to_string(i) + " in " + path;
    if (!whole(cols) || !whole(rows)) {
      Log::Error(entry + " needs whole \"columns\" and \"rows\" from 1 to " +
                 std::to_string(kMaxGridCells) + "; it is left out");
      continue;
    }
    const int c = cols->get<int>(), r = rows->get<int>();
    if (!levels_.empty() && (minWidth / c < kMinCellPixels || minHeight / r < kMinCellPixels)) {
      Log::Error(entry + " (" + std::to_string(c) + " x " + std::to_string(r) +
                 ") would cut the smallest picture (" + std::to_string(minWidth) + " x " +
                 std::to_string(minHeight) + " pixels) into cells of less than " +
                 std::to_string(kMinCellPixels) + " x " + std::to_string(kMinCellPixels) +
                 " pixels; it is left out");
      continue;
    }
    sizes_.push_back({StringField(s, "name"), c, r});
  }

  const json& backgrounds = list("backgrounds");
  for (size_t i = 0; i < backgrounds.size(); ++i)
    if (std::string file = fileOf(backgrounds[i], "backgrounds", i); !file.empty())
      backgrounds_.push_back(file);

  if (auto music = doc.find("music"); music != doc.end() && music->is_object()) {
    for (auto [key, out] : {std::pair{"menu", &menuMusic_}, std::pair{"game", &gameMusic_}}) {
      auto tracks = music->find(key);
      if (tracks == music->end() || !tracks->is_array()) continue;
      for (const json& t : *tracks)
        if (t.is_string()) out->push_back(t.get<std::string>());
    }
  }
  click_ = StringField(doc, "click");
  font_ = StringField(doc, "font");
  fontBold_ = StringField(doc, "font_bold");
  icons_ = StringField(doc, "icons");
  iconCodes_ = StringField(doc, "icon_codes");
  mask_ = StringField(doc, "mask");
}

std::string Content::PathOf(const std::string& file) const { return root_ + "/" + file; }

void Content::ReadPreviewSizes() {
  const std::string path = PathOf(kPreviewSizes);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;  // a build without previews
  std::string text, error;
  json doc;
  if (ReadFile(path, text, &error)) doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    Log::Error("Content: " + (error.empty() ? path + " is not a JSON object" : error) +
               "; pictures not here yet show as plain placeholders");
    return;
  }
  for (const auto& [file, size] : doc.items())
    if (size.is_array() && size.size() == 2 && size[0].is_number_integer() &&
        size[1].is_number_integer() && size[0].get<int64_t>() > 0 && size[1].get<int64_t>() > 0 &&
        size[0].get<int64_t>() < (1 << 16) && size[1].get<int64_t>() < (1 << 16))
      previewSizes_[file] = {size[0].get<int>(), size[1].get<int>()};
}

bool Content::FullSize(const std::string& file, int& width, int& height) const {
  if (ImageFileSize(PathOf(file), width, height)) return true;
  auto it = previewSizes_.find(file);
  if (it == previewSizes_.end()) return false;
  width = it->second.first;
  height = it->second.second;
  return true;
}

std::string Content::PreviewOf(const std::string& file) {
  const std::filesystem::path p(file);
  return "web/thumbs/" + p.parent_path().string() + "/" + p.stem().string() + ".jpg";
}

std::vector<Vec2> Content::SizeFieldComplexity() const {
  std::vector<Vec2> out;
  for (const Size& s : sizes_) out.emplace_back(float(s.columns), float(s.rows));
  return out;
}

namespace {
// A calm 4:3 grey picture with a faint diagonal, cut like any other.
std::shared_ptr<Texture> PlaceholderPicture() {
  static std::shared_ptr<Texture> shared = [] {
    constexpr int w = kPlaceholderWidth, h = kPlaceholderHeight;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        const int v = 96 + (x + y) * 64 / (w + h) + (((x / 32) + (y / 32)) % 2) * 12;
        p[0] = p[1] = uint8_t(v);
        p[2] = uint8_t(v + 10);
        p[3] = 255;
      }
    auto tex = Texture::FromRgba(w, h, std::move(rgba));
    tex->name = "placeholder";
    return tex;
  }();
  return shared;
}
}  // namespace

std::vector<std::shared_ptr<Sprite>> Content::Sprites(const std::vector<std::string>& files,
                                                      const std::vector<std::string>& names) const {
  std::vector<std::string> paths, here;
  for (const auto& f : files) {
    paths.push_back(PathOf(f));
    if (!Remote(paths.back()) || IsCached(paths.back())) here.push_back(paths.back());
  }
  DecodeAll(here, nullptr);
  std::vector<std::shared_ptr<Sprite>> out;
  for (size_t i = 0; i < files.size(); ++i) {
    if (std::find(here.begin(), here.end(), paths[i]) == here.end()) {
      if (std::shared_ptr<Sprite> standIn = StandIn(files[i])) {
        standIn->name = names[i];
        out.push_back(std::move(standIn));
        continue;
      }
    }
    std::shared_ptr<Texture> tex = Picture(paths[i]);
    if (!tex) {
      Log::Error("Content: " + names[i] + " is shown as a plain placeholder in its place");
      tex = PlaceholderPicture();
    }
    auto sprite = Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())},
                                 Vec2{0.5f, 0.5f}, 100.0f);
    sprite->name = names[i];
    out.push_back(std::move(sprite));
  }
  return out;
}

std::vector<std::shared_ptr<Sprite>> Content::LevelSprites() const {
  std::vector<std::string> files, names;
  for (const Level& l : levels_) {
    files.push_back(l.file);
    names.push_back(l.title.empty() ? Stem(l.file) : l.title);
  }
  return Sprites(files, names);
}

std::vector<std::shared_ptr<Sprite>> Content::BackgroundSprites() const {
  std::vector<std::string> names;
  for (const auto& b : backgrounds_) names.push_back(Stem(b));
  return Sprites(backgrounds_, names);
}

std::shared_ptr<Sprite> Content::MaskSprite() const {
  if (mask_.empty()) {
    Log::Error("Content: no \"mask\" in " + PathOf("content.json") + "; pieces get no tabs");
    return nullptr;
  }
  // No placeholder here: a missing mask is the board's to replace with a drawn tab.
  std::shared_ptr<Texture> tex = Picture(PathOf(mask_));
  if (!tex) return nullptr;
  auto sprite = Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())},
                               Vec2{0.5f, 0.5f}, 100.0f);
  sprite->name = Stem(mask_);
  return sprite;
}

std::vector<std::shared_ptr<AudioClip>> Content::MusicClips(bool game) const {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const std::string& file : game ? gameMusic_ : menuMusic_) {
    const std::string path = PathOf(file);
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
  const std::string path = click_.empty() ? std::string() : PathOf(click_);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    Log::Error("Content: the click sound " + (path.empty() ? "(none named)" : path) +
               " is missing; controls click silently");
    return nullptr;
  }
  return AudioClip::Create(path, AudioClip::LoadType::InMemory);
}

std::vector<std::string> Content::PicturePaths() const {
  std::vector<std::string> paths;
  for (const Level& l : levels_) paths.push_back(PathOf(l.file));
  for (const auto& b : backgrounds_) paths.push_back(PathOf(b));
  if (!mask_.empty()) paths.push_back(PathOf(mask_));
  std::erase_if(paths, [](const std::string& p) { return Remote(p); });
  return paths;
}

namespace {
// A plain tile of a picture's shape, shown where its preview is still on
// its way; a flat tone of the placeholder picture's grey.
std::shared_ptr<Texture> WaitingTile(int fullWidth, int fullHeight) {
  constexpr int w = 64;
  const int h = std::clamp(int(std::lround(double(w) * fullHeight / fullWidth)), 1, 4096);
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = rgba[i + 1] = 112;
    rgba[i + 2] = 122;
    rgba[i + 3] = 255;
  }
  auto tex = Texture::FromRgba(w, h, std::move(rgba));
  tex->name = "waiting";
  return tex;
}

// Fetches the preview `preview` (once for all its stand-ins) and shows it in
// each of them that still stands in for its picture when it is in.
void AwaitPreview(const std::string& preview, const std::shared_ptr<Sprite>& sprite) {
  auto& waiting = StandIns().awaitingPreview[preview];
  waiting.push_back(sprite);
  if (waiting.size() > 1) return;  // asked for already
  AssetFetch::WhenReady(preview, [preview](const AssetFetch::Status& status) {
    auto node = StandIns().awaitingPreview.extract(preview);
    if (node.empty()) return;
    std::shared_ptr<Texture> tex =
        status.state == AssetFetch::State::Local ? Content::Picture(preview) : nullptr;
    if (!tex) {
      if (status.state != AssetFetch::State::Local)
        Log::Error("Content: the preview " + preview + " could not be fetched (" +
                   (status.error.empty() ? std::string("it is not on the server") : status.error) +
                   "); its tile stays plain until the picture itself is fetched");
      return;  // a preview that cannot be decoded was logged by Picture
    }
    for (const std::weak_ptr<Sprite>& w : node.mapped()) {
      std::shared_ptr<Sprite> s = w.lock();
      if (!s || !s->standIn()) continue;  // gone, or the picture itself came first
      const std::string source = s->source();
      const Vec2 fullSize = s->sourceSize();
      s->Replace(tex, Rect{0, 0, float(tex->width()), float(tex->height())}, 100.0f);
      s->MakeStandIn(source, fullSize);
    }
  });
}
}  // namespace

std::shared_ptr<Sprite> Content::StandIn(const std::string& file) const {
  int w = 0, h = 0;
  if (!FullSize(file, w, h)) return nullptr;
  const std::string preview = PathOf(PreviewOf(file));
  // The browser fetches the previews too, as the game starts: until one is
  // in, its stand-in is a plain tile of the picture's shape.
  const bool previewLater = Remote(preview);
  std::shared_ptr<Texture> tex;
  if (previewLater) {
    tex = WaitingTile(w, h);
  } else {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(preview, ec)) return nullptr;
    tex = Picture(preview);
    if (!tex) return nullptr;
  }
  auto sprite = Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())},
                               Vec2{0.5f, 0.5f}, 100.0f);
  sprite->MakeStandIn(PathOf(file), Vec2{float(w), float(h)});
  StandIns().sprites[PathOf(file)].push_back(sprite);
  if (previewLater) AwaitPreview(preview, sprite);
  return sprite;
}

void Content::ReplaceStandIns(const std::string& path) {
  auto it = StandIns().sprites.find(path);
  if (it == StandIns().sprites.end()) return;
  std::shared_ptr<Texture> tex = Picture(path);
  if (!tex) return;  // logged by Picture; the previews stay
  for (const std::weak_ptr<Sprite>& w : it->second)
    if (std::shared_ptr<Sprite> sprite = w.lock())
      sprite->Replace(tex, Rect{0, 0, float(tex->width()), float(tex->height())}, 100.0f);
  StandIns().sprites.erase(it);
}

void Content::FetchStandIn(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || !sprite->standIn()) return;
  const std::string path = sprite->source();
  auto& fetching = StandIns().fetching;
  if (std::find(fetching.begin(), fetching.end(), path) != fetching.end()) return;
  fetching.push_back(path);
  AssetFetch::WhenReady(path, [path](const AssetFetch::Status& status) {
    std::erase(StandIns().fetching, path);
    if (status.state == AssetFetch::State::Local) {
      ReplaceStandIns(path);
    } else {
      Log::Error("Content: the picture " + path + " could not be fetched (" +
                 (status.error.empty() ? std::string("it is not on the server") : status.error) +
                 "); its preview stays in its place");
    }
  });
}

std::vector<PreloadStep> Content::FetchSteps(const std::string& path) const {
  std::vector<PreloadStep> steps;
  if (!Remote(path) && IsCached(path)) return steps;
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
          Log::Error("Content: the picture " + path + " could not be fetched (" +
                     (s.error.empty() ? std::string("it is not on the server") : s.error) +
                     "); its preview stays in its place");
        }
        return PreloadStep::Done();
      },
      kFetchWeight);
  if (DecodeStepsOnThreads()) {
    std::function<PreloadStep::Result()> decode =
        DecodeOnThreads({path}, [path] { ReplaceStandIns(path); }, 1).run;
    steps.emplace_back([fetch, decode]() -> PreloadStep::Result {
      return fetch->failed ? PreloadStep::Done() : decode();
    });
    return steps;
  }
  if (BackgroundDecoder::Installed()) {
    steps.push_back(DecodeBesideThePage(path, [fetch] { return fetch->failed; },
                                        [path] { ReplaceStandIns(path); }));
    return steps;
  }
  steps.emplace_back([path, fetch] {
    if (fetch->failed) return;
    Picture(path);
    ReplaceStandIns(path);
  });
  return steps;
}

std::vector<PreloadStep> Content::GameFetchSteps(int level, int background) const {
  std::vector<PreloadStep> steps;
  auto add = [&](std::vector<PreloadStep> more) {
    for (PreloadStep& s : more) steps.push_back(std::move(s));
  };
  if (level >= 0 && level < int(levels_.size())) add(FetchSteps(PathOf(levels_[size_t(level)].file)));
  if (background >= 0 && background < int(backgrounds_.size()))
    add(FetchSteps(PathOf(backgrounds_[size_t(background)])));
  return steps;
}

void Content::Preload(const std::function<void(float)>& progress) const {
  DecodeAll(PicturePaths(), progress);
}

std::vector<PreloadStep> Content::PreloadSteps() const {
  std::vector<PreloadStep> steps;
  std::vector<std::string> seen;
  for (const std::string& path : PicturePaths()) {
    if (IsCached(path) || std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
    seen.push_back(path);
  }
  if (DecodeStepsOnThreads()) {
    // One step for all, its pictures decoded side by side on threads.
    if (!seen.empty()) steps.push_back(DecodeOnThreads(seen, nullptr, float(seen.size())));
    return steps;
  }
  for (const std::string& path : seen) steps.emplace_back([path] { Content::Picture(path); });
  return steps;
}

std::shared_ptr<Texture> Content::Picture(const std::string& path) {
  PictureCache& cache = Cache();
  {
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.textures.find(path); it != cache.textures.end()) return it->second;
  }
  Bitmap image;
  std::string error;
  if (DecodeImageFile(path, image, &error)) return KeepPicture(path, std::move(image));
  std::shared_ptr<Texture> tex;
  std::lock_guard lock(cache.mutex);
  auto [it, inserted] = cache.textures.try_emplace(path, tex);
  if (inserted && !tex)
    Log::Error("Content: cannot load the picture " + error);
  return it->second;
}

}  // namespace snapfit
