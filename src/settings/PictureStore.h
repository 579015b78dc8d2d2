#pragma once
// PictureStore: the player's own pictures, kept in the data folder's
// "pictures/" so they play offline and outlive the files they came from.
// Each is stored once, as "<id>.jpg" (or ".png" with transparency), where the
// id is a 64-bit FNV-1a hash of the stored file in 16 hex digits: the name of
// the stored copy comes from its content, never from the outside file's name.
// "pictures/pictures.txt" lists them in the order they were added, one
// "<id>\t<name>" a line (the name is the outside file's name without its
// folder and extension, cleaned for display), or "<id>\t<name>\t<title>"
// once the player renamed it; the tile shows the title, else the name.
// A picture added with more than 2048 pixels on its long side also keeps a
// larger copy "<id>.large.jpg" (or ".png") of up to 4096 pixels, cut from
// only for the counts the stored copy is too small for; the id, the list and
// the stored copy are what they were without it.
// A stored title that is not what a rename would store (damaged) is logged
// and the name shown instead. Lines that name no stored file
// are skipped and stored files the list misses are appended, so a damaged
// list loses no picture.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Sprite.h"

namespace snapfit {

class PictureStore final {
 public:
  struct Entry {
    std::string id;     // 16 hex digits
    std::string title;  // shown on the tile: the player's own, else `name`
    std::string name;   // from the outside file's name
    std::string file;   // "<id>.jpg" or "<id>.png"
    // The larger copy ("<id>.large.jpg"), its size from the file's header;
    // empty and 0 x 0 when there is none.
    std::string largeFile;
    int largeWidth = 0, largeHeight = 0;
  };
  struct Added {
    bool ok = false;
    bool already = false;  // the same picture was stored before: nothing changed
    Entry entry;
    std::shared_ptr<Sprite> sprite;
    std::string message;  // for the player, when !ok or already
  };

  // The store in DataFolder::Path() + "/pictures".
  static PictureStore& Global();
  // A store in `folder` (tests).
  explicit PictureStore(std::string folder);

  // Reads the list and the stored pictures again.
  void Load();
  const std::vector<Entry>& entries() const { return entries_; }
  // A sprite (centre pivot, 100 pixels per unit, named after the title) of
  // each entry, decoded as untrusted data; an entry whose file is missing,
  // damaged or not what its id says is logged and left out of both lists.
  std::vector<std::shared_ptr<Sprite>> Sprites();

  // The larger copy of the picture `id` as a sprite as large in the world as
  // its stored copy of `storedSize` pixels (the pixels per unit scaled),
  // decoded as untrusted data; null (logged) when it has none, or it is
  // missing, damaged or not of the stored copy's shape.
  std::shared_ptr<Sprite> LargeSprite(const std::string& id, Vec2 storedSize) const;

  // Adds the picture in `bytes` (an outside file named `name`): checked,
  // turned upright, scaled, stored (with its larger copy), listed. A picture
  // added again keeps its place and gets the larger copy it lacked (one
  // added before there were larger copies). A failure changes nothing and
  // says why in `message` ("Cannot add dog.heic: it is not a JPEG or PNG
  // picture.").
  Added Add(const std::string& bytes, const std::string& name);
  // "Cannot add “dog.jpg”: it is too large (70 MB, up to 64 MB)."
  static std::string TooLargeMessage(const std::string& name, uint64_t bytes);
  // Reads the outside file at `path` (at most kMaxPictureFileBytes) and adds it.
  Added AddFile(const std::string& path);
  // Removes the picture `id`: its files and its line. False (logged) when it
  // is not listed or the list cannot be written; the file stays then.
  bool Remove(const std::string& id);

  // Renames the picture `id` to `title` as RenamedTitle cleans it (the file's
  // name again when that is empty), stored at once, and names its sprite so.
  // False (logged) when it is not listed or the list cannot be written; the
  // old title stays then.
  bool Rename(const std::string& id, const std::string& title);
  // A player's title as stored: control characters and malformed UTF-8
  // dropped, spaces at the ends trimmed, at most kMaxTitleChars characters;
  // empty when nothing is left.
  static std::string RenamedTitle(const std::string& title);
  static constexpr int kMaxTitleChars = 40;

  // "dog" for "/home/me/Pictures/dog.jpg": no folder, no extension, control
  // characters dropped, at most 40 characters (whole UTF-8 characters).
  static std::string TitleOf(const std::string& name);
  // The same with the extension kept ("dog.jpg"), for messages.
  static std::string FileNameOf(const std::string& name);
  // The store's id of file bytes: FNV-1a 64 in 16 lower-case hex digits.
  static std::string IdOf(const std::string& bytes);
  // 16 lower-case hex digits.
  static bool IsId(const std::string& text);

  // The pictures offered from the player's pictures folder: the JPEG and PNG
  // files of PicturesFolder::Path() + "/Snapfit" (full paths, by name, at
  // most 200).
  static std::vector<std::string> OfferedFiles();

 private:
  static std::string Cleaned(const std::string& name, bool keepExtension);
  // `text` in whole characters, controls as spaces, at most kMaxTitleChars,
  // spaces at the ends trimmed ("" when nothing is left).
  static std::string Tidied(const std::string& text);
  bool WriteList(const std::vector<Entry>& entries, std::string* error) const;
  // Finds entry.id's larger copy and reads its size, or leaves it without one
  // (logged when the file is there but is no larger copy of the same shape).
  void FindLarge(Entry& entry) const;
  std::string PathOf(const std::string& file) const;

  std::string folder_;
  std::vector<Entry> entries_;
  // Decoded pictures by id, kept while the store lives (the global one: the run).
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace snapfit
