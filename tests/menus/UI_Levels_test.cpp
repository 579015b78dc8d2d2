// The menu's background and settings panel, driven by taps through the UI
// input path: the background tiles and their markers, the background
// picture, the music and sound switches, and a stored background number
// outside the list.
#include "menus/UI_Levels.h"

#include <gtest/gtest.h>

#include "MenuTestKit.h"
#include "menus/PanelBackground.h"

namespace snapfit {
namespace {

using menu_test::kFrame;
using menu_test::TinySprite;

// The helpers read the live scene by object path and compare sprite names and active flags. They
// can be called with the settings panel open or closed, because Find also returns hidden objects.
class UI_LevelsTest : public menu_test::MenuTest {
 protected:
  // The menu with four backgrounds.
  void OpenMenuWithBackgrounds() {
    // The lambda runs before the "Levels" scene is opened, so the screen is built from these four
    // sprites. Their distinct names let Shown tell which one is on display.
    OpenMenu(10, [](Settings& s) {
      s.SpriteBackgrounds = {TinySprite("bg0"), TinySprite("bg1"), TinySprite("bg2"),
                             TinySprite("bg3")};
    });
  }
  std::string Shown() {
    const auto& sprite = Find("Background")->GetComponent<Image>()->sprite;
    return sprite ? sprite->name : "(none)";
  }
  // Which tiles show their marker, as "0100".
  std::string Marks() {
    std::string out;
    // One character per tile in child order, so "0010" means only the third tile is marked.
    // activeSelf is the marker's own flag and does not depend on the panel being visible.
    for (SceneObject* tile : BackgroundTiles())
      out += tile->GetComponent<PanelBackground>()->Yes->activeSelf() ? '1' : '0';
    return out;
  }
  std::string SpriteOf(const std::string& path) {
    const auto& sprite = Find(path)->GetComponent<Image>()->sprite;
    return sprite ? sprite->name : "(none)";
  }
};

TEST_F(UI_LevelsTest, FreshInstallShowsTheFirstBackgroundAndMarksTheFirstTile) {
  OpenMenuWithBackgrounds();
  EXPECT_EQ(Shown(), "bg0");
  EXPECT_FALSE(Find("PanelSetting")->activeSelf());
  ASSERT_EQ(BackgroundTiles().size(), 4u);
  // Opening activates the tiles for the first time. Tap runs further frames after the release, so
  // their first activity is over when Marks reads them.
  Tap(Find("TopBar/OpenSetting"));
  EXPECT_TRUE(Find("PanelSetting")->activeSelf());
  EXPECT_EQ(Marks(), "1000");
}

TEST_F(UI_LevelsTest, TilesOfferTheBackgroundsInOrder) {
  OpenMenuWithBackgrounds();
  Tap(Find("TopBar/OpenSetting"));
  const auto tiles = BackgroundTiles();
  for (size_t i = 0; i < tiles.size(); ++i) {
    auto* tile = tiles[i]->GetComponent<PanelBackground>();
    EXPECT_EQ(tile->ID_list, int(i));
    EXPECT_EQ(tile->image->sprite->name, "bg" + std::to_string(i));
    EXPECT_NE(tile->UILevel.get(), nullptr);
  }
}

TEST_F(UI_LevelsTest, PressingATileStoresItMovesTheMarkerAndChangesThePicture) {
  OpenMenuWithBackgrounds();
  Tap(Find("TopBar/OpenSetting"));
  Tap(BackgroundTiles()[2]);
  EXPECT_EQ(prefs().GetInt("Backgr"), 2);
  EXPECT_EQ(Marks(), "0010");
  EXPECT_EQ(Shown(), "bg2");
  // A second choice shows that the old marker is cleared: markers that merely added up would read
  // "0110" here.
  Tap(BackgroundTiles()[1]);
  EXPECT_EQ(Marks(), "0100");
  EXPECT_EQ(Shown(), "bg1");
}

TEST_F(UI_LevelsTest, MarkersFollowTheStoreAtEveryOpening) {
  prefs().SetInt("Backgr", 3);
  OpenMenuWithBackgrounds();
  EXPECT_EQ(Shown(), "bg3");
  // First opening: the open handler finds the tiles not yet active and hides
  // every marker; the tiles' own first activity then marks the chosen one.
  Tap(Find("TopBar/OpenSetting"));
  EXPECT_EQ(Marks(), "0001");
  // The panel has to be closed first, so that the next tap on OpenSetting counts as a new opening.
  Tap(Find("PanelSetting/Card/CloseSetting"));
  EXPECT_FALSE(Find("PanelSetting")->activeSelf());
  // Later openings refresh from the store in the handler itself.
  prefs().SetInt("Backgr", 1);
  Tap(Find("TopBar/OpenSetting"));
  EXPECT_EQ(Marks(), "0100");
  EXPECT_EQ(Shown(), "bg1");
}

TEST_F(UI_LevelsTest, TileWithoutSettingsHidesItsMarker) {
  OpenMenuWithBackgrounds();
  // Never shown, the tiles have not looked the settings up yet.
  auto* tile = BackgroundTiles()[0]->GetComponent<PanelBackground>();
  // Switched on by hand, so that the hidden marker below can only be the work of UpdYes.
  tile->Yes->SetActive(true);
  tile->UpdYes();
  EXPECT_FALSE(tile->Yes->activeSelf());
}

TEST_F(UI_LevelsTest, StoredBackgroundOutsideTheListFallsBackToTheFirst) {
  // With four backgrounds the valid numbers are 0 to 3: 4 is the first one past the end, 99 is far
  // past it and -1 lies below the start.
  for (int stored : {4, 99, -1}) {
    SCOPED_TRACE(stored);
    // Each case needs its own engine state and store, so the loop pairs SetUp with the TearDown at
    // its end, in addition to the calls gtest makes around the test.
    SetUp();
    prefs().SetInt("Backgr", stored);
    OpenMenuWithBackgrounds();
    EXPECT_EQ(Shown(), "bg0");
    // The fallback is written back to the store, so the marker, which follows the stored number,
    // agrees with the picture when the panel opens.
    EXPECT_EQ(prefs().GetInt("Backgr"), 0);
    EXPECT_TRUE(Log::Contains("stored background " + std::to_string(stored) +
                              " is outside the 4 backgrounds"));
    Tap(Find("TopBar/OpenSetting"));
    EXPECT_EQ(Marks(), "1000");
    TearDown();
  }
}

TEST_F(UI_LevelsTest, MusicAndSoundSwitchesToggleTheirPreferenceSoundAndSprite) {
  OpenMenuWithBackgrounds();
  Tap(Find("TopBar/OpenSetting"));
  EXPECT_EQ(SpriteOf("PanelSetting/Card/Music"), "music_note");
  EXPECT_FALSE(MusicMuted());
  Tap(Find("PanelSetting/Card/Music"));
  EXPECT_EQ(prefs().GetInt("music"), 0);
  // MusicMuted also returns false when there is no player, so this check is the one that proves
  // the switch reaches a real source.
  EXPECT_TRUE(MusicMuted());
  EXPECT_EQ(SpriteOf("PanelSetting/Card/Music"), "music_off");
  Tap(Find("PanelSetting/Card/Music"));
  EXPECT_EQ(prefs().GetInt("music"), 1);
  EXPECT_FALSE(MusicMuted());
  EXPECT_EQ(SpriteOf("PanelSetting/Card/Music"), "music_note");

  EXPECT_EQ(SpriteOf("PanelSetting/Card/Sound"), "volume_up");
  Tap(Find("PanelSetting/Card/Sound"));
  EXPECT_EQ(prefs().GetInt("sound"), 0);
  EXPECT_EQ(SpriteOf("PanelSetting/Card/Sound"), "volume_off");
}

TEST_F(UI_LevelsTest, OpeningThePanelRefreshesTheSwitchesFromTheStore) {
  OpenMenuWithBackgrounds();
  // Stored after the menu's first frame, so the "off" sprites below can only come from a refresh
  // at opening.
  prefs().SetInt("music", 0);
  prefs().SetInt("sound", 0);
  Tap(Find("TopBar/OpenSetting"));
  EXPECT_EQ(SpriteOf("PanelSetting/Card/Music"), "music_off");
  EXPECT_EQ(SpriteOf("PanelSetting/Card/Sound"), "volume_off");
}

TEST_F(UI_LevelsTest, TileWithoutOwnerStillStoresTheChoice) {
  OpenMenuWithBackgrounds();
  Tap(Find("TopBar/OpenSetting"));
  auto* tile = BackgroundTiles()[3]->GetComponent<PanelBackground>();
  // The owner is what redraws the picture and the other markers; without it the tile can only
  // store its number and mark itself.
  tile->UILevel = nullptr;
  Tap(BackgroundTiles()[3]);
  EXPECT_EQ(prefs().GetInt("Backgr"), 3);
  EXPECT_TRUE(tile->Yes->activeSelf());
  // The first tile keeps the marker it got at opening and the fourth adds its own, hence two
  // marks.
  EXPECT_EQ(Marks(), "1001") << "no screen was refreshed";
  EXPECT_EQ(Shown(), "bg0");
}

}  // namespace
}  // namespace snapfit
