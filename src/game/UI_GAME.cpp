#include "game/UI_GAME.h"

#include "platform/services/Share.h"
#include "settings/Challenge.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/PlayButtonSound.h"
#include "board/KeptGames.h"
#include "game/GAME.h"
#include "menus/PanelBackground.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/Texture.h"
#include "platform/services/Ads.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/PicturesFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationPlacement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "settings/Complexity.h"
#include "settings/LOADING.h"
#include "settings/PieceCount.h"
#include "settings/PuzzleCode.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

// When the end card opens, the finished picture glides this long (seconds)
// from where it was finished to its place beside the card.
constexpr float kEndGlideSeconds = 0.45f;

// Shows or hides the object of a control, when the control exists.
template <class T>
void SetShown(const Ref<T>& control, bool shown) {
  if (T* c = control.get()) c->gameObject().SetActive(shown);
}

void SetShown(const Ref<SceneObject>& obj, bool shown) {
  if (SceneObject* o = obj.get()) o->SetActive(shown);
}

// The image on the button's own object.
Image* OwnImage(const Ref<Button>& button) {
  Button* b = button.get();
  return b ? b->gameObject().GetComponent<Image>() : nullptr;
}

std::string Moves(int n) { return FormatCount(n) + (n == 1 ? " move" : " moves"); }

// "Time 4:12 · 87 moves", and under it the bests of the picture at this size.
std::string ScoreText(const Settings::Score& last, const Settings::Score& best) {
  const char* dot = " \xC2\xB7 ";
  return "Time " + FormatDuration(last.ms) + dot + Moves(last.moves) + "\nBest " +
         FormatDuration(best.ms) + dot + Moves(best.moves);
}

void AskForAd() {
  Ads::ShowInterstitial();
  Log::Info("ads");
}

}  // namespace

void UI_GAME::Start() {
  game = GAME::Instance();
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();

  UpdMusic();
  UpdSound();

  Attach(Pause, [this] { OnPause(); });
  Attach(Resume, [this] { OnResume(); });
  Attach(Restart, [this] { OnRestart(); });
  Attach(ConfirmRestart, [this] {
    Click();
    RestartNow();
  });
  Attach(KeepPlaying, [this] {
    Click();
    SetShown(PanelRestart, false);
  });
  SetShown(PanelRestart, false);
  Attach(Back, [this] { OnBack(); });
  Attach(Next, [this] { OnNext(); });
  Attach(Music, [this] { OnMusic(); });
  Attach(Sound, [this] { OnSound(); });

  SetShown(load, false);
  if (SceneObject* help = PanelHelp.get()) help->SetActive(false);

  SetPause(false);

  Attach(CloseHelp, [this] { OnCloseHelp(); });

  // The help is shown once per installation: it counts as shown once a
  // frame has drawn it (Update records it), so a game scene that goes back
  // to the menu at once leaves it for the next game. The board pauses; the
  // pause canvas stays closed.
  Settings* s = settings.get();
  if (s && !s->HasFirstStart()) {
    if (SceneObject* help = PanelHelp.get()) help->SetActive(true);
    if (SceneObject* dim = BarHelpDim.get()) dim->SetActive(true);
    if (GAME* g = game.get()) g->SetPause(true);
    help_frame = Time::frameCount();
  }

  // SetPause(false) above hid the export button; it ends the set-up shown
  // (inside the closed pause canvas) and SetPause arranges it from then on.
  Attach(SaveTexture, [this] { OnSaveTexture(); });
  SetShown(SaveTexture, true);
  Attach(SharePuzzle, [this] { OnShare(); });

  Attach(BMove, [this] { OnMove(); });
  UpdMove();

  Attach(OpenSetting, [this] { OnOpenSetting(); });
  Attach(CloseSetting, [this] { OnCloseSetting(); });

  // One tile per background, under the container, keeping the template's
  // local placement. The tiles wire themselves when first shown.
  ListBacks.clear();
  if (s) {
    for (size_t i = 0; i < s->SpriteBackgrounds.size(); ++i) {
      SceneObject* copy = Instantiate(PrefabBackground, PanelBackgrounds.get());
      if (!copy) break;
      PanelBackground* tile = copy->GetComponent<PanelBackground>();
      if (!tile) continue;
      tile->UIGame = this;
      tile->Sp = s->SpriteBackgrounds[i];
      tile->ID_list = static_cast<int>(i);
      ListBacks.emplace_back(tile);
    }
  }

  SetBackgr();

  if (SceneObject* panel = PanelSetting.get()) panel->SetActive(false);
}

void UI_GAME::FixedUpdate() {
  GAME* g = game.get();
  if (!g || g->GetPause() || !g->HasEnd()) return;
  t += Time::deltaTime();
  if (t >= Max_t) SetPause(true);
}

// One export: the picture's pixels copied on the main thread, encoded and
// written by its own thread; the outcome is read on the main thread once
// `done` is set.
struct UI_GAME::ExportJob {
  std::thread worker;
  std::atomic<bool> done{false};
  bool ok = false;
  std::string file;     // the name written (or tried)
  std::string picture;  // the picture's name, as its tile shows it
  std::string error;    // why it failed
  ~ExportJob() {
    if (worker.joinable()) worker.join();
  }
};

void UI_GAME::Update() {
  if (help_frame >= 0 && Time::frameCount() > help_frame) RecordHelpSeen();
  // Pause and the move switch refuse presses in the help, while paused and
  // once the picture is finished: they show it, and a press on them takes
  // no pressed look.
  if (GAME* g = game.get()) {
    const bool live = !g->HasEnd() && !g->GetPause();
    for (const Ref<Button>* b : {&Pause, &BMove})
      if (Button* button = b->get()) button->interactable = live;
  }
  const Vec2 screen{float(Screen::width()), float(Screen::height())};
  if (end_fit_screen.x > 0 && (screen.x != end_fit_screen.x || screen.y != end_fit_screen.y))
    FitEndView();
  if (exportJob && exportJob->done) {
    if (exportJob->worker.joinable()) exportJob->worker.join();
    if (exportJob->ok) {
      Log::Info("SaveTextureToFile - the picture is saved as " + exportJob->file);
      const std::string& name = exportJob->picture;
      ShowExportMessage("Saved " +
                        (name.empty() ? "the picture" : "\xE2\x80\x9C" + name + "\xE2\x80\x9D") +
                        " as " + exportJob->file);
    } else {
      Log::Error("SaveTextureToFile - " + exportJob->error +
                 "; the picture is not saved, the game goes on");
      ShowExportMessage("Could not save " + exportJob->file + ": " + exportJob->error);
    }
    exportJob.reset();
  }
  if (exportMessageUntil > 0 && Time::time() >= exportMessageUntil) {
    exportMessageUntil = 0;
    if (Text* text = ExportMessage.get()) text->gameObject().SetActive(false);
  }
}

void UI_GAME::FitEndView(bool glide) {
  OrientationPlacement* card = EndCard.get();
  GAME* g = game.get();
  if (!card || !g) return;
  card->Apply();
  const float W = float(Screen::width()), H = float(Screen::height());
  end_fit_screen = {W, H};
  // Below the top bar (the bar the pause button sits on).
  float top = H;
  if (Button* p = Pause.get())
    if (SceneObject* bar = p->gameObject().parent()) top = UiScreenRectOf(*bar).y;
  Rect c = UiScreenRectOf(card->gameObject());
  // The export's message shows by the card: the picture keeps clear of it too.
  if (Text* message = ExportMessage.get()) {
    if (auto* at = message->gameObject().GetComponent<OrientationPlacement>()) at->Apply();
    const Rect m = UiScreenRectOf(message->gameObject());
    const float x0 = std::min(c.x, m.x), y0 = std::min(c.y, m.y);
    c = {x0, y0, std::max(c.x + c.width, m.x + m.width) - x0,
         std::max(c.y + c.height, m.y + m.height) - y0};
  }
  const Rect left{0, 0, std::max(c.x, 0.0f), top};
  const Rect above{0, c.y + c.height, W, std::max(top - (c.y + c.height), 0.0f)};
  const Rect& area = left.width * left.height > above.width * above.height ? left : above;
  if (area.width > 0 && area.height > 0) g->FitViewIn(area, glide ? kEndGlideSeconds : 0);
}

void UI_GAME::OnDestroy() { exportJob.reset(); }

void UI_GAME::ShowExportMessage(const std::string& message) {
  Text* text = ExportMessage.get();
  if (!text) return;
  text->text = message;
  text->gameObject().SetActive(true);
  exportMessageUntil = Time::time() + 4.0f;
}

void UI_GAME::RecordHelpSeen() {
  help_frame = -1;
  if (Settings* s = settings.get()) s->SetFirstStart();
}

void UI_GAME::UpdBacks() {
  for (const Ref<PanelBackground>& tile : ListBacks)
    if (PanelBackground* p = tile.get()) p->UpdYes();
  SetBackgr();
}

void UI_GAME::SetPause(bool b) {
  SetShown(UI_PAUSE, b);
  if (SceneObject* dim = BarDim.get()) dim->SetActive(b);
  GAME* g = game.get();
  if (!g) return;
  g->SetPause(b);
  const bool end = g->HasEnd();
  SetShown(Next, end);
  SetShown(Resume, !end);
  SetShown(Music, !end);
  SetShown(Sound, !end);
  SetShown(SaveTexture, end);
  if (b && end) FitEndView(true);
  // Next says where it goes: on to a picture, or back to the menu after the
  // last picture of the last difficulty.
  Settings* s = settings.get();
  const bool more = !end || (s && s->HasNextLevel());
  if (SceneObject* o = NextForward.get()) o->SetActive(more);
  if (SceneObject* o = NextToMenu.get()) o->SetActive(!more);
  if (Text* text = Score.get()) {
    Settings::Score last, best;
    text->text = end && g->GetScore(last, best) ? ScoreText(last, best) : std::string();
    // A game with challenge options says so, under its bests (which are its
    // own); the three lines a little smaller, to keep to the label's place.
    if (scoreFontSize_ <= 0) scoreFontSize_ = text->fontSize;
    const std::string marks = challenge::Marks(g->GetChallenge());
    const bool marked = !text->text.empty() && !marks.empty();
    if (marked) text->text += "\n" + marks;
    text->fontSize = marked ? scoreFontSize_ * 0.8f : scoreFontSize_;
  }
  if (Text* heading = EndHeading.get())
    heading->text = end && g->IsDaily() ? "Daily puzzle done!" : "Well done!";
}

void UI_GAME::UpdMove() {
  Image* img = ImgMove.get();
  if (!img) return;
  GAME* g = game.get();
  img->sprite = (g && g->HasMove()) ? MoveYES : MoveNOT;
}

void UI_GAME::UpdMusic() {
  Image* img = OwnImage(Music);
  Settings* s = settings.get();
  if (!img || !s) return;
  img->sprite = s->GetMusic() ? MusicOn : MusicOff;
}

void UI_GAME::UpdSound() {
  Image* img = OwnImage(Sound);
  Settings* s = settings.get();
  if (!img || !s) return;
  img->sprite = s->GetSound() ? SoundOn : SoundOff;
}

void UI_GAME::SetBackgr() {
  Image* img = ImgBack.get();
  Settings* s = settings.get();
  if (!img || !s) return;
  const auto& backs = s->SpriteBackgrounds;
  int i = s->GetBackgr();
  if (i < 0 || i >= static_cast<int>(backs.size())) {
    // A stored choice from other content (the list changed between versions).
    if (backs.empty()) {
      Log::Error("UI_GAME - SetBackgr: there are no backgrounds; the background stays as it is");
      return;
    }
    Log::Error("UI_GAME - SetBackgr: the stored background " + std::to_string(i) +
               " is outside the " + std::to_string(backs.size()) +
               " backgrounds; background 0 is shown and stored");
    i = 0;
    s->SetBackgr(i);  // so the tiles mark the background shown
  }
  img->sprite = backs[static_cast<size_t>(i)];
  Sprite::Fetch(img->sprite);  // a preview until the picture is in (the browser)
}

// ---- Handlers ----

void UI_GAME::Click() {
  if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
}

void UI_GAME::OnPause() {
  GAME* g = game.get();
  if (g && (g->HasEnd() || g->GetPause())) return;
  Click();
  SetPause(true);
}

void UI_GAME::OnResume() {
  Click();
  GAME* g = game.get();
  if (!(g && g->HasEnd())) SetPause(false);
}

void UI_GAME::ReloadBehindIndicator() {
  SetShown(load, true);
  Ref<LOADING> indicator = load;
  settings->LoadingLevel(Engine::Current().activeSceneName(), [indicator](float p) {
    if (LOADING* l = indicator.get()) l->SetPrc(p);
  });
}

void UI_GAME::OnRestart() {
  Click();
  GAME* g = game.get();
  SceneObject* panel = PanelRestart.get();
  // A game with nothing done, or finished, has nothing to lose.
  if (!panel || !g || g->HasEnd() || g->GetMoves() == 0) {
    RestartNow();
    return;
  }
  if (Text* question = RestartText.get())
    question->text = "Start again? Your " +
                     std::to_string(KeptGames::PercentOf(g->GetPlaced(), g->GetPieceCount())) +
                     " % will be lost.";
  panel->SetActive(true);
}

void UI_GAME::RestartNow() {
  Settings* s = settings.get();
  if (!s) return;
  SetShown(PanelRestart, false);
  if (GAME* g = game.get()) g->DropGame();
  s->SetLoading(false);
  ReloadBehindIndicator();
  AskForAd();
}

void UI_GAME::OnBack() {
  Click();
  Settings* s = settings.get();
  if (!s) return;
  // Kept with the other games in progress: its tile goes on with it.
  if (GAME* g = game.get()) g->KeepGame();
  s->SetLoading(false);
  s->SetComplexity(Complexity::none);
  s->SetLevel(-1);
  const std::string scene = NameLevelBack;
  s->Delay(0.2f, [scene] {
    AskForAd();
    Engine::Current().LoadScene(scene);
  });
}

void UI_GAME::OnNext() {
  Click();
  Settings* s = settings.get();
  if (!s) return;
  const bool more = s->NextLevel();
  s->SetLoading(false);
  if (more) {
    ReloadBehindIndicator();
    AskForAd();
    return;
  }
  s->SetComplexity(Complexity::none);
  s->SetLevel(-1);
  const std::string scene = NameLevelMenu;
  s->Delay(0.2f, [scene] {
    Engine::Current().LoadScene(scene);
    AskForAd();
  });
}

void UI_GAME::OnMusic() {
  Click();
  if (Settings* s = settings.get()) s->SetMusic();
  UpdMusic();
}

void UI_GAME::OnSound() {
  Click();
  if (Settings* s = settings.get()) s->SetSound();
  UpdSound();
}

void UI_GAME::OnCloseHelp() {
  Click();
  if (help_frame >= 0) RecordHelpSeen();
  if (SceneObject* help = PanelHelp.get()) help->SetActive(false);
  if (SceneObject* dim = BarHelpDim.get()) dim->SetActive(false);
  SetPause(false);
}

void UI_GAME::OnShare() {
  GAME* g = game.get();
  const std::string code = g ? g->PuzzleCodeText() : std::string();
  if (code.empty()) {
    const Grid grid = g ? g->GetGrid() : Grid{};
    if (std::max(grid.columns, grid.rows) > PuzzleCode::kMaxSide) {
      // A code names at most kMaxSide a side: the largest counts have none.
      ShowExportMessage("A puzzle of more than " + std::to_string(PuzzleCode::kMaxSide) +
                        " pieces a side has no code");
      return;
    }
    Log::Error("Share - this game has no puzzle code (no board or no stored level); nothing is "
               "shared");
    return;
  }
  const std::string text = "Play my Snapfit puzzle: " + code;
  const Share::Outcome how = Share::Text("Snapfit puzzle", text, "?puzzle=" + code);
  // The code shows either way: the share sheet may be dismissed, and where
  // nothing took it the player can still copy it by hand.
  ShowExportMessage("Puzzle code " + code + (how == Share::Outcome::copied ? " copied" : ""));
}

void UI_GAME::OnSaveTexture() {
  Click();
  Settings* s = settings.get();
  if (!s) return;
  const int level = s->GetLevel();
  if (!s->HasLevelIndex(level)) {
    Log::Error("SaveTexture - the stored level " + std::to_string(level) + " is outside the " +
               std::to_string(s->SpriteLevels.size()) + " pictures; nothing is exported");
    return;
  }
  const std::shared_ptr<Sprite>& sprite = s->SpriteLevels[static_cast<size_t>(level)];
  const std::string add_dir = Application::productName();
  // An own picture is named after its id: its place in the list changes
  // when another is removed, and an export never replaces an earlier one.
  const std::string* own = s->OwnIdOf(level);
  const std::string fileName =
      own ? "Picture-" + *own + ".png" : "Level" + std::to_string(level + 1) + ".png";
  SaveTextureToFile(sprite, add_dir, fileName);
}

void UI_GAME::OnMove() {
  GAME* g = game.get();
  if (g && (g->HasEnd() || g->GetPause())) return;
  Click();
  if (g) g->SetMove();
  UpdMove();
}

void UI_GAME::OnOpenSetting() {
  Click();
  if (SceneObject* panel = PanelSetting.get()) panel->SetActive(true);
  UpdMusic();
  UpdSound();
  UpdBacks();
}

void UI_GAME::OnCloseSetting() {
  Click();
  if (SceneObject* panel = PanelSetting.get()) panel->SetActive(false);
}

// ---- Export ----

void UI_GAME::SaveTextureToFile(const std::shared_ptr<Sprite>& sprite, const std::string& add_dir,
                                const std::string& fileName) {
  static const char* kOp = "SaveTextureToFile - ";
  if (!sprite || !sprite->texture()) {
    Log::Error(std::string(kOp) + "the picture " + fileName +
               " has no texture; nothing is exported");
    return;
  }
  // The sprite rectangle's size, truncated toward zero.
  const Rect r = sprite->rect();
  const int w = static_cast<int>(r.width);
  const int h = static_cast<int>(r.height);

  // The export's own copy of the w x h block from the texture's corner.
  const std::shared_ptr<Texture>& source = sprite->texture();
  if (w <= 0 || h <= 0 || w > source->width() || h > source->height() || source->destroyed()) {
    Log::Error(std::string(kOp) + "cannot read " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels from the picture's texture of " + std::to_string(source->width()) + " x " +
               std::to_string(source->height()) + "; nothing is exported");
    return;
  }
  std::vector<uint8_t> pixels = source->GetPixels32(0, 0, w, h);

  if (exportJob) {
    ShowExportMessage("The picture is still being saved");
    return;
  }
  const std::string folder =
      PicturesFolder::Path() + "/DedevoZedoru/" + add_dir + (add_dir.empty() ? "" : "/");
  const std::string temp = PathJoin(DataFolder::Path(), fileName);

  // Encoding a large picture takes about a second: it and the writes run on
  // their own thread, so the frame goes on; Update reports the outcome.
  auto job = std::make_shared<ExportJob>();
  job->file = fileName;
  job->picture = sprite->name;
  auto work = [job = job.get(), pixels = std::move(pixels), w, h, folder, temp, fileName] {
    std::string error;
    const std::vector<uint8_t> bytes = EncodePng(w, h, pixels.data(), &error);
    bool ok = !bytes.empty() &&
              WriteFileAtomic(temp,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size()),
                              &error) &&
              CreateDirectories(folder, &error);
    if (ok) {
      // An earlier export keeps its file: this one takes the next free
      // name, "Level1 (2).png", "Level1 (3).png", ...
      const size_t dot = fileName.rfind('.');
      const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
      const std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
      ok = false;
      for (int n = 1; n <= 999 && !ok; ++n) {
        const std::string name = n == 1 ? fileName : stem + " (" + std::to_string(n) + ")" + ext;
        if (FileExists(folder + name)) continue;
        std::string moveError;
        ok = MoveFileNoReplace(temp, folder + name, &moveError);
        if (ok) {
          job->file = name;
          PicturesFolder::Exported(folder + name);
        }
        if (!ok && !FileExists(folder + name)) {
          error = moveError;  // not a name taken meanwhile: give up
          break;
        }
      }
      if (!ok && error.empty()) error = "every name from " + fileName + " on is taken";
    }
    std::error_code ec;
    std::filesystem::remove(temp, ec);  // gone in every case
    job->ok = ok;
    job->error = error;
    job->done = true;
  };
  // Without threads (the browser build) the export runs here, at once.
  if (Engine::backgroundThreads()) {
    job->worker = std::thread(std::move(work));
  } else {
    work();
  }
  exportJob = std::move(job);
}

}  // namespace snapfit
