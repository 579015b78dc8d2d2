#pragma once
// UI_GAME: the game screen's controls and the flow between its states. It
// owns the pause button and the pause canvas (Resume, Restart, Back, Next,
// the music and sound switches and the export button), the move-mode
// switch, the settings panel with the background tiles, the help panel of
// the very first game and the loading indicator shown while the next scene
// loads. Three seconds of fixed-tick time after the picture is finished it
// opens the pause canvas as the end-of-level menu, with Next in place of
// Resume. It reaches the board only through the game controller.
//
// States: Help (first game only; board paused, pause canvas closed) →
// Playing ⇄ Paused; Playing → Finished (end timer) → End menu; Restart,
// Back and Next leave the scene. Back keeps the game with the other games in
// progress; Restart first asks on its card when the game has moves. Pause and BMove refuse presses
// whenever the board is paused or the picture is finished.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/gfx/Sprite.h"

namespace snapfit {

class Button;
class Canvas;
class GAME;
class Image;
class LOADING;
class OrientationPlacement;
class PanelBackground;
class PlayButtonSound;
class SceneObject;
class Settings;
class Text;

class UI_GAME final : public Component {
 public:
  // First activity: takes the controller, the click player and the settings,
  // wires every control, shows the help on the first game of an
  // installation and builds the background tiles.
  void Start() override;
  // Fixed tick: the end timer, counting while the picture is finished and the
  // game is not paused; opens the end-of-level menu after Max_t seconds.
  void FixedUpdate() override;
  // Frame tick: records the help as seen on the first frame after the one
  // that showed it (a scene that leaves at once never showed it); greys
  // Pause and BMove out while they refuse presses; fits the finished
  // picture again beside the end card when the screen turned; shows the
  // outcome of a finished export and hides its message later.
  void Update() override;
  // Removal (scene change or quit): waits for an export still being written,
  // so its file is complete and its temporary file gone.
  void OnDestroy() override;

  // Refreshes every tile's selection mark, then the background image; a tile
  // calls it after the player picks it.
  void UpdBacks();

  // ---- Set by the scene set-up ----
  Ref<SceneObject> PanelSetting;      // the settings panel; hidden at set-up
  Ref<SceneObject> PanelBackgrounds;  // container of the background tiles
  PrefabRef PrefabBackground;         // one background tile; carries a PanelBackground
  Ref<Image> ImgBack;                 // the game screen's background image
  Ref<Button> OpenSetting;
  Ref<Button> CloseSetting;
  Ref<Image> ImgMove;  // picture of the move-mode switch
  Ref<Button> BMove;   // the move-mode switch
  Ref<Button> Pause;   // opens the pause canvas
  Ref<Canvas> UI_PAUSE;
  // May be empty: the dim over the top bar's strip, behind the bar's
  // buttons, shown with the pause canvas (whose own dim stops below the
  // bar), so that the pieces under the bar are dimmed with the rest.
  Ref<SceneObject> BarDim;
  // May be empty: the same for the first game's help, in the help's shade.
  Ref<SceneObject> BarHelpDim;
  Ref<Button> Resume;
  Ref<Button> Restart;
  // May be empty (Restart then starts again at once): the card Restart
  // opens over a game with moves, its question ("Start again? Your 37 %
  // will be lost."), the button that starts again and the one that keeps
  // the game.
  Ref<SceneObject> PanelRestart;
  Ref<Text> RestartText;
  Ref<Button> ConfirmRestart;
  Ref<Button> KeepPlaying;
  Ref<Button> Back;
  Ref<Button> Next;   // shown only when the picture is finished
  // May be empty: what Next shows when a picture follows, and when the
  // progression is over and Next goes back to the menu.
  Ref<SceneObject> NextForward;
  Ref<SceneObject> NextToMenu;
  // May be empty: the pause canvas's card, placed below the picture on a
  // portrait screen and beside it on a landscape one; the finished picture
  // is fitted into the screen it leaves free.
  Ref<OrientationPlacement> EndCard;
  Ref<Button> Music;  // its own image shows MusicOn / MusicOff
  Ref<Button> Sound;  // its own image shows SoundOn / SoundOff
  Ref<Button> SaveTexture;
  // May be empty: hands this game's puzzle code to the platform (Share) and
  // shows it in the export's message line.
  Ref<Button> SharePuzzle;
  // May be empty: the short message that names the exported picture and its
  // file, or says why it could not be written; hidden at set-up. The end
  // view keeps the picture clear of it as of the card.
  Ref<Text> ExportMessage;
  Ref<Text> Score;  // may be empty: the finished game's time and moves and the bests
  // May be empty: the end card's heading ("Well done!", or "Daily puzzle
  // done!" after the daily puzzle).
  Ref<Text> EndHeading;
  std::shared_ptr<Sprite> MusicOn;
  std::shared_ptr<Sprite> MusicOff;
  std::shared_ptr<Sprite> SoundOn;
  std::shared_ptr<Sprite> SoundOff;
  std::shared_ptr<Sprite> MoveYES;
  std::shared_ptr<Sprite> MoveNOT;
  Ref<SceneObject> PanelHelp;
  Ref<Button> CloseHelp;
  Ref<LOADING> load;          // hidden at set-up
  std::string NameLevelBack;  // the scene Back loads
  std::string NameLevelMenu;  // the scene Next loads when no picture is left

 private:
  // Opens (true) or closes the pause canvas, pauses or resumes the game and
  // arranges the buttons for play or for the end of the level.
  void SetPause(bool b);
  // The move-mode switch picture from the controller's move mode.
  void UpdMove();
  // The music / sound switch pictures from the stored switches.
  void UpdMusic();
  void UpdSound();
  // With the end menu open: fits the finished picture into the larger part of
  // the screen that the end card and the top bar leave free, gliding there
  // when the card opens and at once when the screen changes.
  void FitEndView(bool glide = false);
  // Stores "FirstStart": the help has been on the screen.
  void RecordHelpSeen();
  // ImgBack shows the stored background.
  void SetBackgr();
  // Exports the sprite's picture as fileName under the shared picture folder's
  // "DedevoZedoru/" + add_dir.
  // Shares the game's puzzle code and says what became of it.
  void OnShare();
  void SaveTextureToFile(const std::shared_ptr<Sprite>& sprite, const std::string& add_dir,
                         const std::string& fileName);

  // Button handlers.
  void OnPause();
  void OnResume();
  void OnRestart();
  // Throws the game away and starts the picture again (Restart, confirmed).
  void RestartNow();
  void OnBack();
  void OnNext();
  void OnMusic();
  void OnSound();
  void OnCloseHelp();
  void OnSaveTexture();
  void OnMove();
  void OnOpenSetting();
  void OnCloseSetting();
  // Click sound, when the player exists.
  void Click();
  // Shows the loading indicator and reloads the active scene behind it.
  void ReloadBehindIndicator();

  // Shows `message` in ExportMessage for a few seconds.
  void ShowExportMessage(const std::string& message);

  // The export being encoded and written on its own thread, if any.
  struct ExportJob;
  std::shared_ptr<ExportJob> exportJob;
  // Game time at which the export message is hidden again; 0: not shown.
  float exportMessageUntil = 0;
  // The score line's own font size (taken when first filled), smaller for
  // three lines.
  float scoreFontSize_ = 0;

  Ref<GAME> game;
  Ref<PlayButtonSound> playButtonSound;
  Ref<Settings> settings;
  std::vector<Ref<PanelBackground>> ListBacks;
  float t = 0;      // end timer, seconds since the picture was finished
  float Max_t = 3;  // seconds after which the end timer opens the end menu
  Vec2 end_fit_screen{0, 0};  // the screen size of the last FitEndView
  long help_frame = -1;  // the frame that opened the help, until it counts as seen
};

}  // namespace snapfit
