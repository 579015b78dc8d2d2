#pragma once
// LevelSelect: one level tile. When first active it shows its picture and
// the stars earned on it (one per difficulty), and wires its button: a press
// clicks, clears the stored difficulty, stores this level and shows the
// overlay that holds the difficulty panel. An own picture's tile also shows
// the bin that removes it and the pencil that renames it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

class AddPicture;
class Button;
class Image;
class PlayButtonSound;
class RenamePicture;
class ProgressBadge;
class Settings;
class Text;

class LevelSelect final : public Component {
 public:
  // First activity: picture, stars, and the button's handler.
  void Start() override;
  // Frame tick: shows the offline state while the picture is neither here
  // nor fetchable (the browser without a network, the picture never opened),
  // and fades the mark of a new tile.
  void Update() override;

  // Marks the tile as new for kMarkSeconds: Mark shows, pulses and fades out.
  void MarkNew();
  // The mark shows (a new tile, within kMarkSeconds of MarkNew).
  bool Marked() const;

  // The text shown on a tap of a tile in the offline state.
  static constexpr const char* kOfflineMessage =
      "This picture is not on this device yet. Connect to the internet and open it once; "
      "after that it plays offline too.";

  // The text shown on a tap of a tile whose picture the server does not have.
  static constexpr const char* kGoneMessage =
      "This picture cannot be had from the server just now. Try again later; the other "
      "pictures play as before.";
  // The note over the picture: not fetched yet and no network; or the server lacks it.
  static constexpr const char* kOfflineNote = "Not offline yet";
  static constexpr const char* kGoneNote = "Not available";

  // The caption shows the picture's title (its sprite's name) as it is now,
  // cut with "…" where it is wider than its place.
  void ShowTitle();

  // The tile's picture can be played now: it is here, or it can be fetched.
  bool PictureAvailable() const;
  // The name of the picture of `level` as `text` shows it: `name`, or
  // "Picture N" (N its place in the list, from 1) when the text's font
  // lacks one of its characters, so no title shows the font's boxes.
  static std::string ShownTitle(const Text& text, const std::string& name, int level);
  // The picture is not here and the server has none to be had (AssetFetch::Gone).
  bool PictureGone() const;

  // Set by Levels: level number (index into the level pictures).
  int levelID = 0;
  // Set by Levels: the difficulty panel; its parent is what a press shows.
  Ref<SceneObject> PanelComplexity;
  // Set by the scene set-up: the stars of easy, normal and heavy.
  Ref<SceneObject> Star_1;
  Ref<SceneObject> Star_2;
  Ref<SceneObject> Star_3;
  // Set by the scene set-up: shows the picture.
  Ref<Image> ImgLevel;
  // Set by the scene set-up: the tile's control.
  Ref<Button> GoButton;
  // Set by the scene set-up, may be empty: shows the picture's title (its sprite's name).
  Ref<Text> Caption;
  // Set by the scene set-up, may be empty: the best time at the largest size finished on
  // this picture and that size ("3:55" over "48 pieces"); empty text when
  // none was finished.
  Ref<Text> Best;
  // Set by the scene set-up, may be empty: the remove control, shown on own pictures only.
  Ref<Button> Remove;
  // Set by the scene set-up, may be empty: the rename control, shown on own pictures only.
  Ref<Button> Rename;
  // Set by Levels, may be empty: the rename panel the rename control opens.
  Ref<RenamePicture> Renamer;
  // Set by Levels, may be empty: the own pictures' menu, which asks before
  // removing and shows the offline state's message.
  Ref<AddPicture> Owner;
  // Set by the scene set-up, may be empty: shown over the picture while it is not
  // available offline (PictureAvailable false); a press then shows
  // kOfflineMessage instead of opening the difficulty panel.
  Ref<SceneObject> Offline;
  // Set by the scene set-up, may be empty: the note on Offline (kOfflineNote or kGoneNote).
  Ref<Text> OfflineNote;

  // Set by the scene set-up, may be empty: the share joined of the game in
  // progress on this picture left last ("37 %"), hidden when none is kept.
  Ref<ProgressBadge> Progress;

  // Set by the scene set-up, may be empty: the mark of a new tile, hidden until MarkNew.
  Ref<Image> Mark;

  // Seconds between two looks at whether the picture is available.
  static constexpr float kAvailabilityLookSeconds = 0.25f;
  // How long a new tile is marked.
  static constexpr float kMarkSeconds = 2.4f;

 private:
  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  float lookIn_ = 0;  // seconds until the next look; the first frame looks
  float markLeft_ = 0;  // seconds the mark still shows
};

}  // namespace snapfit
