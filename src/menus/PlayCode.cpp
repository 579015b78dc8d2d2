/*
 * Turns typed or pasted text into a chosen puzzle and starts loading its game scene. Start wires
 * the controls; the Play button, the field's accept and the clipboard's answer all end in Play,
 * which decodes the text, hands the puzzle to Settings and begins the load. A refusal goes back
 * through Open with its reason and the same text, so the player can correct it.
 */
#include "menus/PlayCode.h"

#include "audio/PlayButtonSound.h"
#include "platform/core/Log.h"
#include "platform/services/Share.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "settings/LOADING.h"
#include "settings/PuzzleCode.h"
#include "settings/Settings.h"

namespace snapfit {

void PlayCode::Start() {
  settings = Settings::Instance();
  playButtonSound = PlayButtonSound::Instance();
  auto wire = [](const Ref<Button>& button, std::function<void()> act) {
    if (Button* b = button.get()) {
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener(std::move(act));
    }
  };
  wire(OpenButton, [this] {
    Click();
    Open({});
  });
  wire(CloseButton, [this] {
    Click();
    Close();
  });
  wire(PlayButton, [this] {
    Click();
    if (const TextField* f = Field.get()) Play(f->text());
  });
  wire(PasteButton, [this] {
    Click();
    // The clipboard's answer comes through a callback, so it holds a Ref and checks it instead of
    // relying on this.
    Ref<PlayCode> self(this);
    Share::Paste([self](const std::string& text) {
      PlayCode* p = self.get();
      if (!p) return;
      if (TextField* f = p->Field.get()) f->Begin(text, kMaxCodeChars);
      p->Play(text);
    });
  });
  if (TextField* field = Field.get()) {
    field->onAccept.RemoveAllListeners();
    field->onAccept.AddListener([this](const std::string& text) { Play(text); });
    field->onCancel.RemoveAllListeners();
    field->onCancel.AddListener([this] { Close(); });
  }
  if (SceneObject* p = Panel.get()) p->SetActive(false);
  // Taken after the panel is hidden above; the other way round, a waiting notice would be hidden
  // again at once.
  const std::string notice = Settings::TakeNotice();
  if (!notice.empty()) Open(notice);
}

void PlayCode::Open(const std::string& message, const std::string& code) {
  if (Text* m = Message.get()) m->text = message;
  if (SceneObject* p = Panel.get()) p->SetActive(true);
  if (TextField* f = Field.get()) f->Begin(code, kMaxCodeChars);
}

void PlayCode::Close() {
  if (TextField* f = Field.get()) f->End();
  if (SceneObject* p = Panel.get()) p->SetActive(false);
}

bool PlayCode::Play(const std::string& text) {
  Settings* s = settings.get();
  PuzzleCode::Puzzle puzzle;
  std::string why;
  if (!s) {
    why = "The game has no settings to choose the puzzle with.";
  } else if (PuzzleCode::Decode(text, puzzle, why) && s->ChoosePuzzle(puzzle, why)) {
    Log::Info("Puzzle code \"" + text + "\" chosen; its game opens");
    Close();
    if (LOADING* l = load.get()) l->gameObject().SetActive(true);
    Ref<LOADING> indicator = load;
    s->LoadingLevel(GameNameLevel, [indicator](float done) {
      if (LOADING* l = indicator.get()) l->SetPrc(done);
    });
    return true;
  }
  Log::Error("Puzzle code \"" + text + "\": " + why + " Nothing is changed.");
  Open(why, text);
  return false;
}

void PlayCode::Click() {
  if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
}

}  // namespace snapfit
