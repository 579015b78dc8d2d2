/*
 * Reads content.json once, in the constructor, and checks each part separately so that one bad
 * entry costs just itself. Preview sizes are read first, then levels, because the smallest level
 * picture decides which grid sizes are accepted. After construction the lists stay fixed and the
 * methods are lookups, though FullSize still looks at the picture file on each call. If the file
 * cannot be read or is not an object, the constructor returns early with empty lists and `loaded_`
 * false.
 */
#include "content/ContentList.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "content/Placeholders.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using json = nlohmann::json;

// The most content.json may hold.
constexpr size_t kContentFileCap = size_t(16) << 20;

// A missing key and a value of another type both give an empty string; get<std::string> on a
// number would throw.
std::string StringField(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ContentList::ContentList(std::string root) : root_(std::move(root)) {
  const std::string path = PathOf("content.json");
  std::string text, error;
  if (!ReadFile(path, text, &error, kContentFileCap)) {
    Log::Error("Content: " + error + "; the game goes on without levels, sizes, " +
               "backgrounds or sounds");
    return;
  }
  // With exceptions off, a syntax error yields a discarded value, tested next.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Content: " + path + " is not a JSON object; the game goes on without levels, " +
               "sizes, backgrounds or sounds");
    return;
  }
  // Set before the lists are examined, so it stays true even if every list turns out empty or
  // malformed.
  loaded_ = true;
  // Must precede the level loop below, where FullSize falls back on these sizes for pictures not
  // here yet.
  ReadPreviewSizes();

  // Returns a reference, either into `doc`, which lives until the constructor ends, or to a static
  // empty array that outlives the call.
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
  // An empty result tells the caller to skip the entry. The logged index is the position in
  // content.json, which can differ from the position in the finished list.
  auto fileOf = [&](const json& entry, const char* key, size_t i) {
    std::string file = entry.is_object() ? StringField(entry, "file") : std::string();
    if (file.empty())
      Log::Error(std::string("Content: entry ") + std::to_string(i) + " of \"" + key + "\" in " +
                 path + " has no \"file\"; it is left out");
    return file;
  };

  const json& levels = list("levels");
  // A skipped entry moves the later ones up: if entry 1 of 0 to 2 has no file, entry 2 becomes
  // level 1.
  for (size_t i = 0; i < levels.size(); ++i)
    if (std::string file = fileOf(levels[i], "levels", i); !file.empty())
      levels_.push_back({file, StringField(levels[i], "title")});

  // The smallest level picture bounds the grid: every cell of every picture
  // must keep kMinCellPixels a side (a picture that cannot be read is shown
  // as the placeholder, which is cut like any other).
  int minWidth = std::numeric_limits<int>::max(), minHeight = std::numeric_limits<int>::max();
  // Width and height are minimised separately, so pictures of 800 x 600 and 600 x 800 together
  // bound the grid by 600 x 600.
  for (const Level& l : levels_) {
    int w = Placeholders::kWidth, h = Placeholders::kHeight;
    if (!FullSize(l.file, w, h)) {
      // Set again because the failed call had both variables by reference.
      w = Placeholders::kWidth;
      h = Placeholders::kHeight;
    }
    minWidth = std::min(minWidth, w);
    minHeight = std::min(minHeight, h);
  }
  const json& sizes = list("sizes");
  for (size_t i = 0; i < sizes.size(); ++i) {
    const json& s = sizes[i];
    // The key is tested first, since operator[] on a const object requires it to exist.
    const json* cols = s.is_object() && s.contains("columns") ? &s["columns"] : nullptr;
    const json* rows = s.is_object() && s.contains("rows") ? &s["rows"] : nullptr;
    // is_number_integer includes unsigned values, which get<int> would wrap.
    auto whole = [](const json* v) {
      // The range is checked in 64 bits before narrowing: 4294967301 would become 5 as an int, but
      // here it exceeds kMaxGridCells. An unsigned value too large even for int64_t turns negative
      // and fails the lower bound.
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
    // Division rounds down, so a 1000 pixel width allows 125 columns (8 pixels each) but not 126
    // (7). Both divisors are at least 1 by now. Without levels there is no smallest picture, and
    // the minimums still hold the largest int, so the test is skipped.
    if (!levels_.empty() && (minWidth / c < kMinCellPixels || minHeight / r < kMinCellPixels)) {
      Log::Error(entry + " (" + std::to_string(c) + " x " + std::to_string(r) +
                 ") would cut the smallest picture (" + std::to_string(minWidth) + " x " +
                 std::to_string(minHeight) + " pixels) into cells of less than " +
                 std::to_string(kMinCellPixels) + " x " + std::to_string(kMinCellPixels) +
                 " pixels; it is left out");
      continue;
    }
    // The name may be empty; a size is kept for its numbers.
    sizes_.push_back({StringField(s, "name"), c, r});
  }

  const json& backgrounds = list("backgrounds");
  for (size_t i = 0; i < backgrounds.size(); ++i)
    if (std::string file = fileOf(backgrounds[i], "backgrounds", i); !file.empty())
      backgrounds_.push_back(file);

  if (auto music = doc.find("music"); music != doc.end() && music->is_object()) {
    // Pairs each key with the vector it fills. A missing key or a non-list leaves that vector
    // empty, and entries that are not strings are passed over without a log line.
    for (auto [key, out] : {std::pair{"menu", &menuMusic_}, std::pair{"game", &gameMusic_}}) {
      auto tracks = music->find(key);
      if (tracks == music->end() || !tracks->is_array()) continue;
      for (const json& t : *tracks)
        if (t.is_string()) out->push_back(t.get<std::string>());
    }
  }
  // An absent name stays empty, which Content takes as "none named" for the sounds and the mask.
  click_ = StringField(doc, "click");
  snap_ = StringField(doc, "snap");
  finish_ = StringField(doc, "finish");
  font_ = StringField(doc, "font");
  fontBold_ = StringField(doc, "font_bold");
  icons_ = StringField(doc, "icons");
  iconCodes_ = StringField(doc, "icon_codes");
  mask_ = StringField(doc, "mask");
}

// The picture's own file wins over the recorded size. The record is keyed by the name as listed,
// relative to the root, not by the full path.
bool ContentList::FullSize(const std::string& file, int& width, int& height) const {
  if (ImageFileSize(PathOf(file), width, height)) return true;
  auto it = previewSizes_.find(file);
  if (it == previewSizes_.end()) return false;
  width = it->second.first;
  height = it->second.second;
  return true;
}

// The folder is kept and the extension replaced, so "levels/x.png" also maps to a .jpg preview.
std::string ContentList::PreviewPathOf(const std::string& file) const {
  const std::filesystem::path p(file);
  return PathOf("web/thumbs/" + p.parent_path().string() + "/" + p.stem().string() + ".jpg");
}

void ContentList::ReadPreviewSizes() {
  const std::string path = PathOf(kPreviewSizes);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;  // a build without previews
  std::string text, error;
  // Starts as JSON null, so a failed read and a failed parse both end in the check below; `error`
  // is non-empty just for the former and picks the message.
  json doc;
  if (ReadFile(path, text, &error)) doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    Log::Error("Content: " + (error.empty() ? path + " is not a JSON object" : error) +
               "; pictures not here yet show as plain placeholders");
    return;
  }
  // An entry looks like "levels/x.jpg": [1600, 1200]. Each side must be from 1 to 65535, which
  // also makes the narrowing to int exact; other entries are skipped without a log line.
  for (const auto& [file, size] : doc.items())
    if (size.is_array() && size.size() == 2 && size[0].is_number_integer() &&
        size[1].is_number_integer() && size[0].get<int64_t>() > 0 && size[1].get<int64_t>() > 0 &&
        size[0].get<int64_t>() < (1 << 16) && size[1].get<int64_t>() < (1 << 16))
      previewSizes_[file] = {size[0].get<int>(), size[1].get<int>()};
}

// Plain joining: an empty `file` gives the root with a slash, so callers test optional names
// first.
std::string ContentList::PathOf(const std::string& file) const { return root_ + "/" + file; }

// Columns and rows are at most kMaxGridCells, so float holds them exactly.
std::vector<Vec2> ContentList::SizeFieldComplexity() const {
  std::vector<Vec2> out;
  for (const Size& s : sizes_) out.emplace_back(float(s.columns), float(s.rows));
  return out;
}

}  // namespace snapfit
