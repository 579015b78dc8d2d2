// The store of own pictures: what a stored copy is named after, what the
// list keeps through damage, and what adding and removing change on disk.
#include "settings/PictureStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "../platform/storage/PictureFixtures.h"

namespace snapfit {
namespace {

using test::ReadPlainFile;
using test::RedBlueJpeg;
using test::RedBluePng;
using test::TestFolder;
using test::WritePlainFile;

// Lists names only, without paths, and does not go into subfolders. The error code keeps the
// iterator's constructor from throwing, so a folder that does not exist gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(folder, ec))
    out.push_back(f.path().filename().string());
  // The order of a directory listing is unspecified. The tests compare whole vectors, so the names
  // are sorted to give one fixed order, with "pictures.txt" after the ids.
  std::sort(out.begin(), out.end());
  return out;
}

// Gives each test its own folder and an empty log. The tests work the same way: one store changes
// the disk, then either the files are read directly or a second store on the same folder is
// loaded, so nothing is proved from the first store's memory alone.
class PictureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    // The log is shared by the whole process. Without clearing it, Log::Contains could find a
    // message left by an earlier test.
    Log::Clear();
  }
  void TearDown() override { Log::SetQuiet(false); }
  TestFolder dir;
  // Initialized from dir, so it must stay declared after it. No test creates this subfolder
  // itself; the first Add has to.
  const std::string folder = dir / "pictures";
};

TEST_F(PictureStoreTest, AStoredCopyIsNamedAfterItsContentNeverAfterTheOutsideName) {
  PictureStore store(folder);
  // The name tries to climb out of the folder and carries a tab and a line end, the two characters
  // that separate the fields and lines of pictures.txt. Only the last segment is used:
  // "evil\tname\n.jpg" loses its extension, the tab becomes a space and the trailing line end
  // goes, leaving "evil name".
  const PictureStore::Added a = store.Add(RedBlueJpeg(300, 200), "../../../etc/evil\tname\n.jpg");
  ASSERT_TRUE(a.ok) << a.message;
  EXPECT_TRUE(PictureStore::IsId(a.entry.id));
  EXPECT_EQ(a.entry.file, a.entry.id + ".jpg");
  EXPECT_EQ(a.entry.title, "evil name");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{a.entry.file, "pictures.txt"}));
  // The id is computed from the bytes as stored, so a file on disk can be checked against its own
  // name later. The changed-file test below depends on this.
  EXPECT_EQ(PictureStore::IdOf(ReadPlainFile(folder + "/" + a.entry.file)), a.entry.id);
  EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), a.entry.id + "\tevil name\n");
  ASSERT_NE(a.sprite, nullptr);
  EXPECT_EQ(a.sprite->rect().width, 300);
  EXPECT_FALSE(std::filesystem::exists(dir / "etc"));

  // The same picture again, under another name: nothing changes.
  const PictureStore::Added again = store.Add(RedBlueJpeg(300, 200), "copy.jpg");
  // A duplicate is neither a success nor a failure: ok is false and already is true. A refused
  // file has both false, so callers must look at already before they report an error.
  EXPECT_FALSE(again.ok);
  EXPECT_TRUE(again.already);
  EXPECT_EQ(store.entries().size(), 1u);

  // A PNG with transparency stays a PNG; the list keeps the order of adding.
  const PictureStore::Added b = store.Add(RedBluePng(200, 300, 128), "glass.png");
  ASSERT_TRUE(b.ok) << b.message;
  EXPECT_EQ(b.entry.file, b.entry.id + ".png");
  // Knows only what the disk tells it, so the order and titles below come from pictures.txt and
  // not from the first store's entries.
  PictureStore reread(folder);
  reread.Load();
  ASSERT_EQ(reread.entries().size(), 2u);
  EXPECT_EQ(reread.entries()[0].id, a.entry.id);
  EXPECT_EQ(reread.entries()[1].title, "glass");
  EXPECT_EQ(reread.Sprites().size(), 2u);
}

TEST_F(PictureStoreTest, AFileThatCannotBeAddedChangesNothingAndSaysWhy) {
  PictureStore store(folder);
  ASSERT_TRUE(store.Add(RedBlueJpeg(300, 200), "kept.jpg").ok);
  // Taken after one successful Add, so that "nothing changed" is compared with a folder and a list
  // that have content to lose.
  const auto before = FilesIn(folder);
  const std::string list = ReadPlainFile(folder + "/pictures.txt");
  struct Case {
    std::string bytes, name, message;
  };
  // Two ways to fail: bytes that are no picture at all, and a JPEG cut after 300 bytes, which
  // begins correctly but cannot be decoded. The escapes in the first message are curly quotation
  // marks in UTF-8.
  for (const Case& c : {Case{"not a picture", "notes.txt",
                             "Cannot add \xE2\x80\x9Cnotes.txt\xE2\x80\x9D: it is not a JPEG or PNG picture."},
                        Case{RedBlueJpeg(300, 200).substr(0, 300), "half.jpg", "Cannot add"}}) {
    const PictureStore::Added r = store.Add(c.bytes, c.name);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.already);
    // rfind from position 0 matches only at the start, so this tests a prefix. The first case
    // gives its full message, the second only the opening words.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
  }
  // A file too large is refused from its size, without being read.
  const std::string big = dir / "big.jpg";
  // These three bytes are how a JPEG starts, so the refusal cannot be put down to the wrong file
  // type. Growing the file to one byte over the limit then makes its size the reason.
  WritePlainFile(big, "\xFF\xD8\xFF");
  std::filesystem::resize_file(big, kMaxPictureFileBytes + 1);
  EXPECT_NE(store.AddFile(big).message.find("too large"), std::string::npos);
  EXPECT_NE(store.AddFile(dir / "missing.png").message.find("cannot be read"), std::string::npos);
  EXPECT_EQ(FilesIn(folder), before);
  EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), list);
  EXPECT_EQ(store.entries().size(), 1u);
}

TEST_F(PictureStoreTest, ADamagedListOrAChangedFileLosesNoOtherPicture) {
  PictureStore store(folder);
  // The three widths differ so that the contents, and with them the ids, differ. Equal pictures
  // would be turned away as already stored.
  const auto a = store.Add(RedBlueJpeg(300, 200), "a.jpg");
  const auto b = store.Add(RedBlueJpeg(400, 200), "b.jpg");
  const auto c = store.Add(RedBlueJpeg(500, 200), "c.jpg");
  ASSERT_TRUE(a.ok && b.ok && c.ok);
  // The list lost b, names a missing picture, and has a stray line; c was
  // changed on disk.
  WritePlainFile(folder + "/pictures.txt", c.entry.id + "\tc\n0123456789abcdef\tgone\n../x\ty\n" +
                                               a.entry.id + "\ta\n");
  // Still a valid JPEG, but its bytes no longer give the id in its file name. Only comparing the
  // content can reveal that, since it would decode without trouble.
  WritePlainFile(folder + "/" + c.entry.file, RedBlueJpeg(520, 200));
  PictureStore reread(folder);
  reread.Load();
  // Load still lists the changed picture c, because the content is compared only when Sprites
  // reads the files. These checks on the entries must therefore come before the call to Sprites.
  ASSERT_EQ(reread.entries().size(), 3u);
  EXPECT_EQ(reread.entries()[0].id, c.entry.id);
  EXPECT_EQ(reread.entries()[1].id, a.entry.id);
  EXPECT_EQ(reread.entries()[2].id, b.entry.id) << "a stored file the list misses comes last";
  const auto sprites = reread.Sprites();
  EXPECT_EQ(sprites.size(), 2u) << "the changed file is left out";
  // Sprites also drops the changed picture from the entries, so a moves from index 1 to index 0.
  // Indexes taken before the call no longer hold after it.
  EXPECT_EQ(reread.entries()[0].id, a.entry.id);
  EXPECT_TRUE(Log::Contains("was changed since it was added"));
}

TEST_F(PictureStoreTest, RemoveTakesTheFileAndTheLineOnly) {
  PictureStore store(folder);
  const auto a = store.Add(RedBlueJpeg(300, 200), "a.jpg");
  const auto b = store.Add(RedBlueJpeg(400, 200), "b.jpg");
  ASSERT_TRUE(store.Remove(a.entry.id));
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{b.entry.file, "pictures.txt"}));
  EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), b.entry.id + "\tb\n");
  // The id is gone after the first removal, so a second one reports false and leaves the other
  // picture in place.
  EXPECT_FALSE(store.Remove(a.entry.id));
  ASSERT_EQ(store.entries().size(), 1u);
}

// A rename: what is stored for a title the player typed, read back by a new store.
struct RenameCase {
  std::string name;
  std::string typed;
  std::string shown;  // on the tile
  std::string line;   // the list's line after the id
};

// Joins the parameter to the fixture above, so each case gets a fresh folder and a cleared log.
class PictureRenameCases : public PictureStoreTest,
                           public ::testing::WithParamInterface<RenameCase> {};

TEST_P(PictureRenameCases, TheTitleIsStoredCleanAndReadBack) {
  const RenameCase& c = GetParam();
  PictureStore store(folder);
  const auto a = store.Add(RedBlueJpeg(300, 200), "/photos/IMG_2041.JPG");
  ASSERT_TRUE(a.ok);
  // Fetched before the rename on purpose: the check below then proves that the sprite object
  // already handed out gets the new name, without asking the store again.
  const auto sprites = store.Sprites();
  ASSERT_TRUE(store.Rename(a.entry.id, c.typed));
  EXPECT_EQ(store.entries()[0].title, c.shown);
  EXPECT_EQ(sprites[0]->name, c.shown) << "the sprite every screen shows is named so at once";
  // A line is the id, the file name's title and the chosen title, separated by tabs. The last
  // field is left out when it would equal the file name's title, so "IMG_2041" typed by hand
  // stores the same line as an empty title.
  EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), a.entry.id + "\t" + c.line + "\n");
  PictureStore reread(folder);
  reread.Load();
  ASSERT_EQ(reread.entries().size(), 1u);
  EXPECT_EQ(reread.entries()[0].title, c.shown);
  // The name from the file survives the rename. It is what an empty title falls back to.
  EXPECT_EQ(reread.entries()[0].name, "IMG_2041");
  EXPECT_EQ(reread.Sprites()[0]->name, c.shown);
  // Load checks stored titles and logs those it rejects, so whatever Rename writes has to pass
  // that check.
  EXPECT_FALSE(Log::Contains("damaged"));
}

const std::string kForty = std::string(40, 'x');

// Needed for letters of more than one byte, since std::string(n, c) can repeat only a single char.
std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// The limit is 40 characters, not bytes: 41 two-byte letters are 82 bytes and come back as 40
// letters in 80 bytes. In the last case the tab and the line end become spaces and the invalid
// byte 0xFF is dropped, so "a\tb\nc\xFF" gives "a b c".
INSTANTIATE_TEST_SUITE_P(
    Titles, PictureRenameCases,
    ::testing::Values(
        RenameCase{"Plain", "Summer at the lake", "Summer at the lake", "IMG_2041\tSummer at the lake"},
        RenameCase{"Trimmed", "   Lake  ", "Lake", "IMG_2041\tLake"},
        RenameCase{"EmptyGivesTheFileNameAgain", "", "IMG_2041", "IMG_2041"},
        RenameCase{"WhitespaceOnlyGivesTheFileNameAgain", " \t  ", "IMG_2041", "IMG_2041"},
        RenameCase{"TheFileNameItself", "IMG_2041", "IMG_2041", "IMG_2041"},
        RenameCase{"VeryLongIsCutToFortyCharacters", std::string(300, 'x'), kForty, "IMG_2041\t" + kForty},
        RenameCase{"NonAscii", "\xC3\x85re \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC",
                   "\xC3\x85re \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC",
                   "IMG_2041\t\xC3\x85re \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC"},
        RenameCase{"LongNonAsciiIsCutAtAWholeCharacter", Repeat("\xC3\xA9", 41), Repeat("\xC3\xA9", 40),
                   "IMG_2041\t" + Repeat("\xC3\xA9", 40)},
        RenameCase{"ControlsAndLineEndsCannotBreakTheList", "a\tb\nc\xFF", "a b c", "IMG_2041\ta b c"}),
    [](const ::testing::TestParamInfo<RenameCase>& p) { return p.param.name; });

TEST_F(PictureStoreTest, ARenameOfAPictureNotListedChangesNothing) {
  PictureStore store(folder);
  const auto a = store.Add(RedBlueJpeg(300, 200), "a.jpg");
  // Well formed as an id but not in the list, so the refusal comes from the lookup and not from
  // the id's form.
  EXPECT_FALSE(store.Rename("0123456789abcdef", "x"));
  EXPECT_TRUE(Log::Contains("no picture 0123456789abcdef to rename"));
  EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), a.entry.id + "\ta\n");
}

TEST_F(PictureStoreTest, AListWrittenBeforeRenamesReadsAsItDid) {
  PictureStore store(folder);
  const auto a = store.Add(RedBlueJpeg(300, 200), "dog.jpg");
  // The line has two fields, as it has for a picture never renamed. The single text then serves as
  // both name and title.
  WritePlainFile(folder + "/pictures.txt", a.entry.id + "\tdog\n");
  PictureStore reread(folder);
  reread.Load();
  ASSERT_EQ(reread.entries().size(), 1u);
  EXPECT_EQ(reread.entries()[0].title, "dog");
  EXPECT_EQ(reread.entries()[0].name, "dog");
  // A missing third field is a normal line, so reading it must not log an error.
  for (const LogEntry& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(PictureStoreTest, ADamagedStoredTitleIsLoggedAndTheFileNameShown) {
  PictureStore store(folder);
  const auto a = store.Add(RedBlueJpeg(300, 200), "dog.jpg");
  // Each text breaks one rule that a title written by Rename keeps: not empty, trimmed, at most 40
  // characters, valid UTF-8, no tab, no control character. The empty one still has its second tab,
  // which is how it differs from a line without a title.
  for (const std::string& damaged :
       {std::string(""), std::string("  padded  "), std::string(60, 'y'), std::string("bad\xFFutf8"),
        std::string("two\ttabs"), std::string("ctrl\x01")}) {
    // Cleared on each pass, or the message from the first damaged title would satisfy the check
    // for the rest.
    Log::Clear();
    WritePlainFile(folder + "/pictures.txt", a.entry.id + "\tdog\t" + damaged + "\n");
    PictureStore reread(folder);
    reread.Load();
    ASSERT_EQ(reread.entries().size(), 1u) << "the picture stays";
    EXPECT_EQ(reread.entries()[0].title, "dog") << damaged;
    EXPECT_TRUE(Log::Contains("a damaged title")) << damaged;
  }
}

// The title is the name's last path segment: after the last '/' of any
// name, after the last backslash only in a Windows path; a backslash
// elsewhere belongs to the name.
TEST_F(PictureStoreTest, TitlesComeFromTheLastSegmentOfEitherSeparator) {
  // A drive letter with a colon, or two leading backslashes, marks a Windows path. So
  // "D:\a/b\owl.jpeg" is cut after its last backslash and gives "owl", while "/home/me/a\b.jpg" is
  // cut only at the slash and keeps "a\b". With nothing after the last slash, the fallback title
  // is used.
  struct Case {
    const char* name;
    const char* title;
  };
  const Case cases[] = {
      {"<script>alert(1)<\\script>.jpg", "<script>alert(1)<\\script>"},
      {"back\\slash.png", "back\\slash"},
      {"/home/me/a\\b.jpg", "a\\b"},
      {"/home/me/Pictures/dog.jpg", "dog"},
      {"C:\\photos\\cat.png", "cat"},
      {"c:/photos/cat.png", "cat"},
      {"D:\\a/b\\owl.jpeg", "owl"},
      {"\\\\server\\share\\fox.jpg", "fox"},
      {"relative/folder/bee.png", "bee"},
      {"plain.jpg", "plain"},
      {"folder/", "My picture"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureStore::TitleOf(c.name), c.title) << c.name;
}

TEST_F(PictureStoreTest, TitlesAreShortCleanTextOfTheOutsideName) {
  EXPECT_EQ(PictureStore::TitleOf("/home/me/Pictures/Dog on the beach.jpeg"), "Dog on the beach");
  EXPECT_EQ(PictureStore::TitleOf("C:\\photos\\cat.png"), "cat");
  // FileNameOf keeps the extension that TitleOf removes.
  EXPECT_EQ(PictureStore::FileNameOf("/home/me/../dog.jpg"), "dog.jpg");
  // Removing the extension here would leave nothing, so the name stays whole.
  EXPECT_EQ(PictureStore::TitleOf(".jpg"), ".jpg");
  // Control characters alone clean down to nothing, which gives the same fallback title as an
  // empty name.
  EXPECT_EQ(PictureStore::TitleOf("\x01\x02"), "My picture");
  EXPECT_EQ(PictureStore::TitleOf("caf\xC3\xA9\xFF.png"), "caf\xC3\xA9");
  EXPECT_EQ(PictureStore::TitleOf(std::string(100, 'x')).size(), 40u);
  // Forty characters, not bytes: a two-byte letter is never cut in half.
  std::string accents;
  for (int i = 0; i < 50; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(PictureStore::TitleOf(accents).size(), 80u);
}

// A picture of more than 2048 pixels keeps its larger copy beside the stored
// one: same id, same list line; it goes with the picture; a picture added
// before there were larger copies gets one when it is added again.
TEST_F(PictureStoreTest, ALargePictureKeepsALargerCopyThatGoesWithIt) {
  const std::string photo = RedBlueJpeg(2400, 1600);
  // Kept outside the block so they outlive the first store. The next store then has to find the
  // larger copy on disk.
  std::string id, file;
  {
    PictureStore store(folder);
    const PictureStore::Added a = store.Add(photo, "big.jpg");
    ASSERT_TRUE(a.ok) << a.message;
    id = a.entry.id;
    file = a.entry.file;
    EXPECT_EQ(a.entry.largeFile, id + ".large.jpg");
    EXPECT_EQ(a.entry.largeWidth, 2400);
    EXPECT_EQ(a.entry.largeHeight, 1600);
    EXPECT_EQ(a.sprite->rect().width, 2048) << "the tile and the small counts keep 2048 pixels";
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{id + ".jpg", id + ".large.jpg", "pictures.txt"}));
    EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), id + "\tbig\n") << "the list keeps its form";
    EXPECT_EQ(PictureStore::IdOf(ReadPlainFile(folder + "/" + file)), id);
  }
  PictureStore store(folder);
  store.Load();
  ASSERT_EQ(store.entries().size(), 1u);
  EXPECT_EQ(store.entries()[0].largeFile, id + ".large.jpg");
  EXPECT_EQ(store.entries()[0].largeWidth, 2400);
  // As large in the world as the stored copy: the board and the camera are
  // those of the 2048-pixel picture.
  const std::shared_ptr<Sprite> large = store.LargeSprite(id, {2048, 1365});
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->rect().width, 2400);
  EXPECT_NEAR(large->bounds().size().x, 20.48f, 1e-4f);
  // The tolerance is wider than for the width because the stored height was rounded: 1600 pixels
  // at this scale are 13.653 units, not 13.65.
  EXPECT_NEAR(large->bounds().size().y, 13.65f, 0.01f);
  EXPECT_EQ(store.LargeSprite("0123456789abcdef", {2048, 1365}), nullptr);

  ASSERT_TRUE(store.Remove(id));
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"pictures.txt"}));

  // Stored before there were larger copies: the stored copy alone; the
  // same photo added again brings its larger copy and changes nothing else.
  {
    PictureStore fresh(folder);
    ASSERT_TRUE(fresh.Add(photo, "big.jpg").ok);
  }
  // The id comes from the content, so adding the photo again gave the same file names, and the id
  // from the first block still fits.
  std::filesystem::remove(folder + "/" + id + ".large.jpg");
  const std::string list = ReadPlainFile(folder + "/pictures.txt");
  PictureStore old(folder);
  old.Load();
  ASSERT_EQ(old.entries().size(), 1u);
  EXPECT_TRUE(old.entries()[0].largeFile.empty());
  EXPECT_EQ(old.LargeSprite(id, {2048, 1365}), nullptr);
  const PictureStore::Added again = old.Add(photo, "again.jpg");
  // The call reports a duplicate and still does work: it writes the missing larger copy and
  // updates both the returned entry and the store's own. The list file needs no change, because it
  // does not mention larger copies.
  EXPECT_TRUE(again.already);
  EXPECT_EQ(again.entry.largeWidth, 2400);
  EXPECT_EQ(old.entries()[0].largeFile, id + ".large.jpg");
  EXPECT_EQ(ReadPlainFile(folder + "/pictures.txt"), list);
  EXPECT_TRUE(Log::Contains("keeps a larger copy now"));
}

// A larger copy that is no copy of its picture (damaged, replaced, of
// another shape) is logged and left aside: counts are cut from the stored one.
TEST_F(PictureStoreTest, ALargerCopyThatIsNoCopyOfThePictureIsLoggedAndLeftAside) {
  // The flag decides which check must catch the bad file: Load, when it is already there, or
  // LargeSprite, when it is replaced after Load accepted it.
  struct Case {
    const char* name;
    std::string large;  // written over the larger copy
    bool afterLoad;     // written after the store read its list
  };
  // The stored copy is 2048 x 1365, a ratio of 1.5. A 2400 x 2400 file has another shape, 1024 x
  // 683 has the right shape but is smaller than the stored copy, and 2400 x 1500 keeps the
  // expected width but has a ratio of 1.6.
  const Case cases[] = {
      {"Damaged", "not a picture", false},
      {"AnotherShape", RedBlueJpeg(2400, 2400), false},
      {"NotLarger", RedBlueJpeg(1024, 683), false},
      {"ChangedAfterTheList", RedBlueJpeg(2400, 1500), true},
      {"DamagedAfterTheList", "not a picture", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, because they all add the same photo. In a shared one the second Add
    // would report a duplicate and fail the assertion.
    TestFolder here;
    const std::string pictures = here / "pictures";
    std::string id;
    {
      PictureStore store(pictures);
      const PictureStore::Added a = store.Add(RedBlueJpeg(2400, 1600), "big.jpg");
      ASSERT_TRUE(a.ok) << a.message;
      id = a.entry.id;
    }
    const std::string large = pictures + "/" + id + ".large.jpg";
    if (!c.afterLoad) WritePlainFile(large, c.large);
    Log::Clear();
    PictureStore store(pictures);
    store.Load();
    if (c.afterLoad) WritePlainFile(large, c.large);
    ASSERT_EQ(store.entries().size(), 1u) << "the picture itself stays";
    // A bad file found by Load leaves the field empty. One replaced later keeps its name in the
    // entry, so a name there does not promise a usable copy, and callers must still handle a null
    // sprite.
    EXPECT_EQ(store.entries()[0].largeFile.empty(), !c.afterLoad);
    EXPECT_EQ(store.LargeSprite(id, {2048, 1365}), nullptr);
    EXPECT_TRUE(Log::Contains(c.afterLoad ? "the board is cut from the stored copy"
                                          : "counts are cut from the stored copy"));
    // The stored copy is checked on its own, so a bad larger copy does not take the picture off
    // the list.
    EXPECT_EQ(store.Sprites().size(), 1u);
  }
}

}  // namespace
}  // namespace snapfit
