// The export of the finished picture, pressed in the end menu: the folder
// and file name rules, a second export written beside the first, the size
// truncated from the sprite rectangle, the pixels read back from the PNG, a
// stored level outside the list, and a shared folder that cannot be
// written. The export is encoded and written off the main thread; the
// game screen then names the file (or says why it failed), and the
// temporary file is gone in every case.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenFit.h"
#include "GameScreenTestKit.h"
#include "platform/gfx/Screen.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/PicturesFolder.h"

namespace snapfit {
namespace {

using namespace screentest;
namespace fs = std::filesystem;

// A w x h texture whose every pixel differs from its neighbours (r = x, g = y,
// b = a hash, a = 255), so a shifted or flipped block shows.
std::shared_ptr<Texture> Pattern(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t((x * 7 + y * 13) ^ (x >> 8) ^ (y >> 4));
      p[3] = 255;
    }
  return Texture::FromRgba(w, h, std::move(px));
}

class PictureExportTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    pictures = folder + "/Pictures";
    PicturesFolder::SetOverride(pictures);
  }
  void TearDown() override {
    PicturesFolder::SetOverride("");
    Application::SetProductName("Snapfit");
    GameScreenTest::TearDown();
  }

  // A one-piece board at (c, l) of 10 pictures, finished, in the end menu.
  void OpenEndMenu(int c, int l, std::function<void(Settings&)> adjust = {}) {
    Open({.complexity = c,
          .level = l,
          .grids = {{1, 1}, {1, 1}, {1, 1}},
          .levels = 10,
          .adjust = std::move(adjust)});
    RunFixed(3.1);
    ASSERT_TRUE(Shown(path::kSave));
  }

  // Presses Save and runs frames until the export's message shows (the
  // encode runs on its own thread); returns the message.
  std::string Save() {
    const std::string message = "UI_PAUSE/ExportMessage";
    Tap(path::kSave);
    for (int i = 0; i < 2000 && !Shown(message); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Step();
    }
    EXPECT_TRUE(Shown(message)) << "no message after the export";
    const Text* text = Find(message)->GetComponent<Text>();
    return text ? text->text : "";
  }
  std::string Temp(const std::string& file) const { return PathJoin(DataFolder::Path(), file); }

  std::string pictures;
};

struct NameCase {
  const char* name;
  int c, l;
  const char* product;
  const char* file;  // relative to the pictures folder
};

class PictureExportNameTest : public PictureExportTest,
                              public ::testing::WithParamInterface<NameCase> {};

TEST_P(PictureExportNameTest, FileIsNamedAfterTheLevelUnderTheProductFolder) {
  const NameCase& tc = GetParam();
  Application::SetProductName(tc.product);
  OpenEndMenu(tc.c, tc.l);
  const int clicks = Clicks();
  const std::string message = Save();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(message, "Saved \xE2\x80\x9Clevel" + std::to_string(tc.l) + "\xE2\x80\x9D as " +
                         fs::path(tc.file).filename().string())
      << "the picture's name and its file";
  const std::string target = pictures + "/" + tc.file;
  EXPECT_TRUE(FileExists(target)) << target;
  // Written in the data folder first, then moved: no temporary file is left.
  EXPECT_FALSE(FileExists(PathJoin(DataFolder::Path(), fs::path(tc.file).filename().string())));
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(pictures)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PictureExportNameTest,
    ::testing::Values(NameCase{"FirstLevel", 0, 0, "Snapfit", "DedevoZedoru/Snapfit/Level1.png"},
                      NameCase{"EmptyProductName", 0, 0, "", "DedevoZedoru/Level1.png"},
                      NameCase{"TenthLevel", 0, 9, "Snapfit", "DedevoZedoru/Snapfit/Level10.png"},
                      NameCase{"DifficultyPlaysNoPart", 2, 3, "Snapfit",
                               "DedevoZedoru/Snapfit/Level4.png"}),
    [](const auto& test) { return std::string(test.param.name); });

// An own picture (the last two of the ten are own here) is named after its
// id, not its place, which moves when another is removed.
TEST_F(PictureExportTest, OwnPictureIsNamedAfterItsId) {
  OpenEndMenu(0, 9, [](Settings& s) { s.OwnIds = {"00000000000000aa", "00000000000000bb"}; });
  Save();
  EXPECT_TRUE(FileExists(pictures + "/DedevoZedoru/Snapfit/Picture-00000000000000bb.png"));
  EXPECT_FALSE(FileExists(pictures + "/DedevoZedoru/Snapfit/Level10.png"));
}

struct PixelCase {
  const char* name;
  int texW, texH;
  float rectW, rectH;
  int w, h;  // the exported size
};

class PictureExportPixelTest : public PictureExportTest,
                               public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PictureExportPixelTest, PngHoldsTheBlockFromTheTextureCorner) {
  const PixelCase& tc = GetParam();
  std::shared_ptr<Texture> tex = Pattern(tc.texW, tc.texH);
  OpenEndMenu(0, 0, [&](Settings& s) {
    s.SpriteLevels[0] = Sprite::Create(tex, Rect{0, 0, tc.rectW, tc.rectH}, {0.5f, 0.5f});
  });
  Save();
  Bitmap png;
  std::string error;
  ASSERT_TRUE(DecodeImageFile(pictures + "/DedevoZedoru/Snapfit/Level1.png", png, &error)) << error;
  EXPECT_EQ(png.width, tc.w);
  EXPECT_EQ(png.height, tc.h);
  EXPECT_TRUE(png.rgba == tex->GetPixels32(0, 0, tc.w, tc.h));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureExportPixelTest,
                         ::testing::Values(PixelCase{"WholeTexture", 300, 200, 300, 200, 300, 200},
                                           PixelCase{"FractionalRectIsTruncated", 512, 384, 511.6f,
                                                     383.2f, 511, 383}),
                         [](const auto& test) { return std::string(test.param.name); });

// Exporting again never replaces an earlier file: the next export of the
// picture is written beside it under the next free name.
TEST_F(PictureExportTest, LaterExportsAreWrittenBesideTheFirstUnderTheNextFreeName) {
  OpenEndMenu(0, 0);
  const std::string dir = pictures + "/DedevoZedoru/Snapfit/";
  EXPECT_EQ(Save(), "Saved \xE2\x80\x9Clevel0\xE2\x80\x9D as Level1.png");
  std::string first;
  ASSERT_TRUE(ReadFile(dir + "Level1.png", first));

  // The same picture finished again with other pixels (and no name).
  settings->SpriteLevels[0] = Sprite::Create(Pattern(40, 30), Rect{0, 0, 40, 30}, {0.5f, 0.5f});
  struct Again {
    const char* message;
    const char* file;
  };
  for (const Again& a : {Again{"Saved the picture as Level1 (2).png", "Level1 (2).png"},
                         Again{"Saved the picture as Level1 (3).png", "Level1 (3).png"}}) {
    Step(5.0);  // the earlier message is gone
    EXPECT_EQ(Save(), a.message);
    Bitmap again;
    ASSERT_TRUE(DecodeImageFile(dir + a.file, again)) << a.file;
    EXPECT_EQ(again.width, 40) << a.file;
    EXPECT_FALSE(FileExists(Temp("Level1.png"))) << a.file << ": no temporary file is left";
  }
  std::string now;
  ASSERT_TRUE(ReadFile(dir + "Level1.png", now));
  EXPECT_TRUE(now == first) << "the first export is kept as it was";
  EXPECT_TRUE(Shown(path::kSave));  // the game goes on
}

// The message lies where it covers nothing, on phones held either way and a
// landscape window: not the card (its captions), no control, not the
// finished picture.
TEST_F(PictureExportTest, MessageCoversNothing) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{360, 640}, Case{412, 915}, Case{915, 412}, Case{1280, 720}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TearDown();
    SetUp();
    Screen::SetSize(c.w, c.h);
    OpenEndMenu(0, 0);
    Save();
    UpdateUiLayout();
    const Rect message = UiScreenRectOf(*Find("UI_PAUSE/ExportMessage"));
    auto apart = [](const Rect& a, const Rect& b) {
      return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
             b.y + b.height <= a.y;
    };
    EXPECT_TRUE(test::Within(message, {0, 0, float(c.w), float(c.h)}));
    EXPECT_TRUE(apart(message, UiScreenRectOf(*Find("UI_PAUSE/Card")))) << "the card";
    std::vector<Selectable*> controls;
    for (const char* root : {"UI_PAUSE", "GameCanvas"})
      Find(root)->GetComponentsInChildren(controls);
    for (Selectable* control : controls) {
      if (control->gameObject().activeInHierarchy()) {
        EXPECT_TRUE(apart(message, UiScreenRectOf(control->gameObject())))
            << control->gameObject().path();
      }
    }
    const Vec2 min = board->GetMinPos(), max = board->GetMaxPos();
    const Vec3 a = Camera::main()->WorldToScreenPoint({min.x, min.y, 0});
    const Vec3 b = Camera::main()->WorldToScreenPoint({max.x, max.y, 0});
    EXPECT_TRUE(apart(message, {a.x, a.y, b.x - a.x, b.y - a.y})) << "the picture";
  }
}

TEST_F(PictureExportTest, StoredLevelOutsideTheListExportsNothingAndSaysSo) {
  OpenEndMenu(0, 0);
  Prefs::Global().SetInt("Level", 12);
  Tap(path::kSave);
  EXPECT_FALSE(fs::exists(pictures));
  EXPECT_TRUE(Log::Contains("the stored level 12 is outside the 10 pictures"));
}

TEST_F(PictureExportTest, UnwritableSharedFolderIsLoggedAndTheGameGoesOn) {
  // The pictures folder is a file: the export folder cannot be made.
  WriteFileAtomic(pictures, "not a folder");
  OpenEndMenu(0, 0);
  Log::Clear();
  const std::string message = Save();
  EXPECT_EQ(message.rfind("Could not save Level1.png: ", 0), 0u) << message;
  EXPECT_TRUE(Log::Contains("SaveTextureToFile - "));
  EXPECT_FALSE(FileExists(Temp("Level1.png"))) << "the temporary file is removed";
  Tap(path::kNext);
  EXPECT_EQ(Pref("Level"), 1);
}

}  // namespace
}  // namespace snapfit
