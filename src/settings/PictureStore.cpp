/*
 * Keeps pictures as files named by a hash of their content, with a text list beside them that
 * holds their order and titles, and hands them out as decoded sprites. Load rebuilds entries_ from
 * the list and then the folder, and Sprites decodes each entry once into sprites_. Adding a new
 * picture, Remove and Rename change a copy of entries_, write the list from it and take the copy
 * over only when that worked, so memory and disk agree after a failed write. Picture files are
 * written before the list names them and deleted after it no longer does. A store made directly is
 * empty until Load is called; Global calls it itself.
 */
#include "settings/PictureStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PictureImport.h"
#include "platform/storage/PicturesFolder.h"

namespace snapfit {
namespace {

constexpr const char* kListFile = "pictures.txt";
constexpr size_t kMaxOffered = 200;

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The larger copy of the picture stored as `file` ("<id>.jpg"): "<id>.large.jpg".
std::string LargeNameOf(const std::string& file) {
  // The name must contain a dot: without one, rfind gives npos and the second substr throws.
  const size_t dot = file.rfind('.');
  return file.substr(0, dot) + ".large" + file.substr(dot);
}

std::shared_ptr<Sprite> SpriteOf(Bitmap image, const std::string& title, float pixelsPerUnit = 100) {
  // The size is read first because the pixels are moved out of the image on the next line.
  const int w = image.width, h = image.height;
  auto tex = Texture::FromRgba(w, h, std::move(image.rgba));
  tex->name = title;
  auto sprite =
      Sprite::Create(tex, Rect{0, 0, float(w), float(h)}, Vec2{0.5f, 0.5f}, pixelsPerUnit);
  sprite->name = title;
  return sprite;
}

}  // namespace

PictureStore& PictureStore::Global() {
  static std::unique_ptr<PictureStore> store;
  const std::string folder = PathJoin(DataFolder::Path(), "pictures");
  // A changed data folder replaces the store, and its decoded pictures go with it. References from
  // earlier calls are dangling from then on, so callers should ask again rather than keep one.
  if (!store || store->folder_ != folder) {
    store = std::make_unique<PictureStore>(folder);
    store->Load();
  }
  return *store;
}

PictureStore::PictureStore(std::string folder) : folder_(std::move(folder)) {}

std::string PictureStore::PathOf(const std::string& file) const { return PathJoin(folder_, file); }

// Upper-case digits fail, as IdOf writes lower case only. Load checks this before it builds a path
// from a line of the list, so such a path cannot contain a separator or dots from the id.
bool PictureStore::IsId(const std::string& text) {
  return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string PictureStore::IdOf(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended, flip
    // the upper bits of the hash too and give another id.
    h ^= uint8_t(c);
    h *= 1099511628211ull;
  }
  static const char* kHex = "0123456789abcdef";
  std::string id(16, '0');
  // Filled from the right, the lowest four bits first, so leading zeros stay: a hash of 0xAB would
  // give fourteen zeros and "ab".
  for (int i = 15; i >= 0; --i, h >>= 4) id[size_t(i)] = kHex[h & 15];
  return id;
}

std::string PictureStore::TitleOf(const std::string& name) { return Cleaned(name, false); }

std::string PictureStore::FileNameOf(const std::string& name) { return Cleaned(name, true); }

std::string PictureStore::Cleaned(const std::string& name, bool keepExtension) {
  // The last path segment. '/' parts folders wherever the game runs; a
  // backslash only in a Windows path ("C:\photos\cat.png", "\\server\cat.png"),
  // elsewhere it is a character of the name ("a<\b>.jpg" is the title "a<\b>").
  const bool windowsPath = (name.size() >= 3 && std::isalpha(uint8_t(name[0])) && name[1] == ':' &&
                            (name[2] == '\\' || name[2] == '/')) ||
                           name.rfind("\\\\", 0) == 0;
  std::string base = name;
  if (const size_t slash = base.find_last_of(windowsPath ? "/\\" : "/"); slash != std::string::npos)
    base = base.substr(slash + 1);
  // Only the last extension goes: "a.b.png" becomes "a.b". A dot in first place is no extension,
  // so ".png" stays whole. This comes before the length limit, which could otherwise cut the name
  // in front of its dot.
  if (const size_t dot = base.rfind('.'); !keepExtension && dot != std::string::npos && dot > 0)
    base = base.substr(0, dot);
  const std::string out = Tidied(base);
  // Reached for a path that ends in a separator, or a name of nothing but spaces, such as "  .png"
  // once its extension is gone.
  return out.empty() ? "My picture" : out;
}

// Cleaning a cleaned text again changes nothing, and Load relies on that to recognise a damaged
// title.
std::string PictureStore::Tidied(const std::string& base) {
  std::string out;
  size_t chars = 0;
  // The limit counts characters, not bytes, so 40 characters may take up to 160 bytes.
  for (size_t i = 0; i < base.size() && chars < size_t(kMaxTitleChars);) {
    const auto c = uint8_t(base[i]);
    // Whole UTF-8 characters only; control characters (tabs and line ends
    // included, which the list file uses) become spaces.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Length 0 is a byte that cannot start a character; the other case is a character cut off by
    // the end of the text. Skipping a single byte lets the loop pick up again at the next valid
    // start.
    if (len == 0 || i + len > base.size()) {
      ++i;
      continue;
    }
    bool valid = true;
    // Each following byte must have the form 10xxxxxx. For 0xC3 0xA9, 0xC3 >> 5 is 6, so the
    // length is 2, and 0xA9 >> 6 is 2, so the pair is kept.
    for (size_t k = 1; k < len; ++k) valid = valid && (uint8_t(base[i + k]) >> 6) == 2;
    if (!valid) {
      ++i;
      continue;
    }
    if (len == 1 && (c < 0x20 || c == 0x7F)) {
      out += ' ';
    } else {
      out.append(base, i, len);
    }
    i += len;
    // Spaces count here even if they are trimmed below: five leading spaces leave room for 35 more
    // characters.
    ++chars;
  }
  // Spaces at the ends say nothing.
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string PictureStore::RenamedTitle(const std::string& title) { return Tidied(title); }

void PictureStore::Load() {
  // sprites_ is kept, so pictures decoded before the reload are not read again.
  entries_.clear();
  std::string text;
  ReadFile(PathOf(kListFile), text);  // no list yet: none added
  auto stored = [&](const std::string& id) -> std::string {
    for (const char* ext : {".jpg", ".png"})
      if (FileExists(PathOf(id + ext))) return id + ext;
    return {};
  };
  // Checked for every line and stray file, so an id listed twice keeps its first place and title.
  auto listed = [&](const std::string& id) {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a line end is still read.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    const size_t tab = line.find('\t');
    // Without a tab, substr takes the whole line, so a bare id is accepted and gets the fallback
    // name.
    const std::string id = line.substr(0, tab);
    if (!IsId(id) || listed(id)) continue;
    const std::string file = stored(id);
    if (file.empty()) {
      Log::Error("PictureStore: " + PathOf(kListFile) + " lists " + id +
                 ", whose picture is missing; it is left out");
      continue;
    }
    // "<id>\t<name>" or "<id>\t<name>\t<title>".
    const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    const size_t tab2 = rest.find('\t');
    Entry entry{id, {}, TitleOf(rest.substr(0, tab2)), file};
    entry.title = entry.name;
    if (tab2 != std::string::npos) {
      const std::string own = rest.substr(tab2 + 1);
      // A title counts only if cleaning leaves it as it is: "Rex " with a space at the end fails,
      // and so does one with a further tab, which cleaning turns into a space.
      if (!own.empty() && RenamedTitle(own) == own) {
        entry.title = own;
      } else {
        Log::Error("PictureStore: " + PathOf(kListFile) + " gives " + id +
                   " a damaged title (empty, too long or not plain text); its name \"" +
                   entry.name + "\" is shown");
      }
    }
    FindLarge(entry);
    entries_.push_back(entry);
  }
  // Stored pictures the list misses (a list lost in a crash) come after the
  // listed ones, by name.
  std::error_code ec;
  std::vector<std::string> extra;
  // With the error code given, a folder that does not exist yet yields no files instead of
  // throwing.
  for (const auto& f : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string file = f.path().filename().string();
    // Cut at the first dot, "<id>.large.jpg" also gives a valid id; the comparison with the two
    // full names is what keeps larger copies out.
    const std::string id = file.substr(0, file.find('.'));
    if (IsId(id) && (file == id + ".jpg" || file == id + ".png") && !listed(id)) extra.push_back(file);
  }
  // The order of a directory listing is unspecified; sorting makes the result the same on every
  // run.
  std::sort(extra.begin(), extra.end());
  for (const std::string& file : extra) {
    const std::string id = file.substr(0, 16);
    // The first loop saw only listed entries, so a stray .jpg and .png of one id both get here.
    // The .jpg sorts first and wins, as it does in `stored`.
    if (listed(id)) continue;
    Log::Info("PictureStore: " + file + " is not in the list; it is added at the end");
    // Only entries_ changes here; the list file gains the picture the next time it is written.
    Entry entry{id, "My picture", "My picture", file};
    FindLarge(entry);
    entries_.push_back(entry);
  }
}

void PictureStore::FindLarge(Entry& entry) const {
  // Cleared first, so each early return leaves the entry without a larger copy.
  entry.largeFile.clear();
  entry.largeWidth = entry.largeHeight = 0;
  const std::string large = LargeNameOf(entry.file);
  if (!FileExists(PathOf(large))) return;
  // The shapes may differ by the stored ratio times 2 over its short side. For a stored 2048 x
  // 1536 picture that is 1.3333 * 2 / 1536, about 0.0017: a copy of 4096 x 3070 is off by 0.0009
  // and fits, one of 4096 x 3000 is off by 0.032 and does not.
  int w = 0, h = 0, sw = 0, sh = 0;
  // The larger copy of the same picture: more pixels each way, the same
  // shape to within the rounding of the stored copy's short side.
  const bool fits = PictureFileSize(PathOf(large), w, h) &&
                    PictureFileSize(PathOf(entry.file), sw, sh) && w > sw && h > sh &&
                    std::max(w, h) <= kLargeLongSide &&
                    std::abs(double(w) / double(h) - double(sw) / double(sh)) <=
                        double(sw) / double(sh) * 2.0 / double(std::min(sw, sh));
  if (!fits) {
    Log::Error("PictureStore: " + PathOf(large) +
               " is no larger copy of its picture (damaged, or of another size or shape); "
               "counts are cut from the stored copy");
    return;
  }
  entry.largeFile = large;
  entry.largeWidth = w;
  entry.largeHeight = h;
}

// Not cached: each call reads and decodes the file again, and the caller owns the result.
std::shared_ptr<Sprite> PictureStore::LargeSprite(const std::string& id, Vec2 storedSize) const {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  if (it == entries_.end() || it->largeFile.empty()) return nullptr;
  std::string bytes, error;
  Bitmap image;
  if (!ReadFile(PathOf(it->largeFile), bytes, &error)) {
    Log::Error("PictureStore: " + error + "; the board is cut from the stored copy");
    return nullptr;
  }
  // The id is the hash of the stored copy and says nothing about this file, so the size FindLarge
  // noted is compared instead. The negated test of storedSize.x also catches NaN and keeps the
  // division below from dividing by zero.
  if (!DecodePictureChecked(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image,
                            &error) ||
      image.width != it->largeWidth || image.height != it->largeHeight || !(storedSize.x > 0)) {
    Log::Error("PictureStore: " + PathOf(it->largeFile) + " " +
               (error.empty() ? "changed since it was listed" : error) +
               "; the board is cut from the stored copy");
    return nullptr;
  }
  // A stored width of 2048 and a larger one of 4096 give 200 pixels per unit: 4096 / 200 is 20.48
  // units, the same as 2048 / 100.
  const float ppu = 100.0f * float(image.width) / storedSize.x;
  return SpriteOf(std::move(image), it->title, ppu);
}

std::vector<std::shared_ptr<Sprite>> PictureStore::Sprites() {
  std::vector<std::shared_ptr<Sprite>> out;
  std::vector<Entry> kept;
  for (const Entry& e : entries_) {
    // The lookup creates an empty slot for a new id, which is why a picture that fails is erased
    // again below.
    std::shared_ptr<Sprite>& cached = sprites_[e.id];
    if (!cached) {
      std::string bytes, error;
      Bitmap image;
      if (!ReadFile(PathOf(e.file), bytes, &error)) {
        Log::Error("PictureStore: " + error + "; the picture is left out");
      } else if (IdOf(bytes) != e.id) {
        Log::Error("PictureStore: " + PathOf(e.file) +
                   " was changed since it was added (its content is not its id); it is left out");
      } else if (!DecodePictureChecked(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       image, &error)) {
        Log::Error("PictureStore: " + PathOf(e.file) + " " + error + "; it is left out");
      } else {
        cached = SpriteOf(std::move(image), e.title);
      }
    }
    if (!cached) {
      sprites_.erase(e.id);
      continue;
    }
    // A sprite decoded before a reload may still carry an older title.
    cached->name = e.title;
    out.push_back(cached);
    kept.push_back(e);
  }
  // Keeps entries() and the returned sprites in step, index for index. The list file is not
  // touched here, but its next writing leaves the dropped entries out.
  entries_ = std::move(kept);
  return out;
}

// Tabs and line ends separate the fields, which works because names and titles have been through
// Tidied. A title equal to the name is not written, so the line then has two fields.
bool PictureStore::WriteList(const std::vector<Entry>& entries, std::string* error) const {
  std::string text;
  for (const Entry& e : entries)
    text += e.id + "\t" + e.name + (e.title == e.name ? "" : "\t" + e.title) + "\n";
  return WriteFileAtomic(PathOf(kListFile), text, error);
}

PictureStore::Added PictureStore::Add(const std::string& bytes, const std::string& name) {
  Added out;
  const std::string title = TitleOf(name);
  const std::string shown = FileNameOf(name);
  auto cannot = [&](const std::string& why) {
    // The escapes are the UTF-8 bytes of curly quotes. A hex escape runs on while hex digits
    // follow, so the character right after one must not be such a digit.
    out.message = "Cannot add \xE2\x80\x9C" + shown + "\xE2\x80\x9D: it " + why + ".";
    Log::Error("PictureStore: " + out.message + " Nothing was changed");
    return out;
  };
  PreparedPicture picture;
  std::string why;
  if (!PreparePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture, &why))
    return cannot(why);
  const std::string file(picture.file.begin(), picture.file.end());
  // Hashes the prepared file, not the bytes passed in, so outside files that prepare to the same
  // result count as one picture.
  const std::string id = IdOf(file);
  // The larger copy beside the stored one: written before the list names
  // the picture, so a listed picture never lacks the copy it was added with.
  auto writeLarge = [&](Entry& e, std::string* error) {
    if (picture.largeFile.empty()) return true;
    const std::string large(picture.largeFile.begin(), picture.largeFile.end());
    if (!WriteFileAtomic(PathOf(LargeNameOf(e.file)), large, error)) return false;
    FindLarge(e);
    return true;
  };
  for (Entry& e : entries_)
    if (e.id == id) {
      // `ok` stays false and `sprite` null here. The list needs no writing, since it does not
      // mention larger copies, and failing to store one is only logged.
      out.already = true;
      std::string error;
      if (e.largeFile.empty() && !picture.largeFile.empty()) {
        if (writeLarge(e, &error))
          Log::Info("PictureStore: \"" + e.title + "\" keeps a larger copy now, " +
                    PathOf(e.largeFile));
        else
          Log::Error("PictureStore: cannot store the larger copy of \"" + e.title + "\" (" +
                     error + "); counts are cut from the stored copy");
      }
      out.entry = e;
      out.message = "\xE2\x80\x9C" + shown + "\xE2\x80\x9D is already among your pictures.";
      return out;
    }
  Entry entry{id, title, title, id + "." + picture.extension};
  std::string error;
  if (!CreateDirectories(folder_, &error) || !WriteFileAtomic(PathOf(entry.file), file, &error))
    return cannot("cannot be stored (" + error + ")");
  // Undoes the file writes. Errors are ignored because the larger copy may never have been
  // written.
  auto forget = [&] {
    std::error_code ec;
    std::filesystem::remove(PathOf(entry.file), ec);
    std::filesystem::remove(PathOf(LargeNameOf(entry.file)), ec);
  };
  if (!writeLarge(entry, &error)) {
    forget();
    return cannot("cannot be stored (" + error + ")");
  }
  std::vector<Entry> entries = entries_;
  entries.push_back(entry);
  if (!WriteList(entries, &error)) {
    forget();
    return cannot("cannot be listed (" + error + ")");
  }
  entries_ = std::move(entries);
  out.ok = true;
  out.entry = entry;
  out.sprite = SpriteOf(std::move(picture.image), title);
  // The picture is already decoded, so Sprites can use it without reading the file back.
  sprites_[id] = out.sprite;
  Log::Info("PictureStore: added \"" + title + "\" as " + PathOf(entry.file));
  return out;
}

std::string PictureStore::TooLargeMessage(const std::string& name, uint64_t bytes) {
  return "Cannot add \xE2\x80\x9C" + FileNameOf(name) + "\xE2\x80\x9D: it is too large (" +
         std::to_string((bytes + (1 << 19)) >> 20) + " MB, up to " +
         std::to_string(kMaxPictureFileBytes >> 20) + " MB).";
}

PictureStore::Added PictureStore::AddFile(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // Checked before reading, so an oversized file is never loaded into memory.
  if (!ec && size > kMaxPictureFileBytes) {
    Added out;
    out.message = TooLargeMessage(path, size);
    Log::Error("PictureStore: " + out.message + " Nothing was changed");
    return out;
  }
  std::string bytes, error;
  // An error from file_size ends up here as well, and a folder is turned away before it is read.
  if (ec || !std::filesystem::is_regular_file(path, ec) || !ReadFile(path, bytes, &error)) {
    Added out;
    out.message = "Cannot add \xE2\x80\x9C" + FileNameOf(path) + "\xE2\x80\x9D: it cannot be read.";
    Log::Error("PictureStore: " + out.message + " " + error + " Nothing was changed");
    return out;
  }
  return Add(bytes, path);
}

bool PictureStore::Remove(const std::string& id) {
  std::vector<Entry> entries = entries_;
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
  if (it == entries.end()) {
    Log::Error("PictureStore: no picture " + id + " to remove");
    return false;
  }
  // Copied now, because erasing the entry invalidates `it`.
  const std::string file = it->file;
  const std::string large = it->largeFile;
  entries.erase(it);
  std::string error;
  if (!WriteList(entries, &error)) {
    Log::Error("PictureStore: " + error + "; the picture stays");
    return false;
  }
  entries_ = std::move(entries);
  std::error_code ec;
  std::filesystem::remove(PathOf(file), ec);
  if (ec) Log::Error("PictureStore: cannot delete " + PathOf(file) + ": " + ec.message());
  // remove returns false without an error when the file is already gone; only a real error is
  // logged.
  if (!large.empty() && !std::filesystem::remove(PathOf(large), ec) && ec)
    Log::Error("PictureStore: cannot delete " + PathOf(large) + ": " + ec.message());
  sprites_.erase(id);
  return true;
}

bool PictureStore::Rename(const std::string& id, const std::string& title) {
  std::vector<Entry> entries = entries_;
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
  if (it == entries.end()) {
    Log::Error("PictureStore: no picture " + id + " to rename");
    return false;
  }
  const std::string own = RenamedTitle(title);
  it->title = own.empty() ? it->name : own;
  std::string error;
  if (!WriteList(entries, &error)) {
    Log::Error("PictureStore: " + error + "; the picture keeps its title");
    return false;
  }
  // `it` points into the vector that is moved away next, so the entry is copied first.
  const Entry e = *it;
  entries_ = std::move(entries);
  // Whoever holds the sprite sees the new name, as it is shared. One not decoded yet gets its
  // title in Sprites.
  if (const auto sprite = sprites_.find(id); sprite != sprites_.end() && sprite->second) {
    sprite->second->name = e.title;
    if (sprite->second->texture()) sprite->second->texture()->name = e.title;
  }
  Log::Info("PictureStore: " + id + " is called \"" + e.title + "\"" +
            (own.empty() ? " (its name: the title given was empty)" : ""));
  return true;
}

std::vector<std::string> PictureStore::OfferedFiles() {
  const std::string folder = PathJoin(PicturesFolder::Path(), "Snapfit");
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
    const std::string ext = Lower(f.path().extension().string());
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".png") continue;
    // An error code of its own, so a file that cannot be examined is skipped without touching the
    // one given to the iterator.
    std::error_code fileEc;
    if (!f.is_regular_file(fileEc)) continue;
    out.push_back(f.path().string());
    if (out.size() >= 4 * kMaxOffered) break;  // a huge folder is not read to its end
  }
  // The scan stops at 4 * 200 = 800 matches in directory order, so in a larger folder the 200 kept
  // are the first by name among those 800, not among all files.
  std::sort(out.begin(), out.end());
  if (out.size() > kMaxOffered) out.resize(kMaxOffered);
  return out;
}

}  // namespace snapfit
