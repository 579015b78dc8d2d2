/*
 * Carries presses to the game controller and, each frame, mirrors the controller's tray state back
 * into the strip, the tabs and the toggle. Nothing works before Start has set game: Update returns
 * at once without it. AskName, SaveNaming and CancelNaming share namingTray_, and both ways out
 * end in CloseNaming, which resets it. The shown members remember what is on screen, so labels and
 * tab colours are rewritten only when something differs.
 */
#include "game/UI_Trays.h"

#include "audio/PlayButtonSound.h"
#include "game/GAME.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

namespace snapfit {
void UI_Trays::Start() {
  game = GAME::Instance();
  playButtonSound = PlayButtonSound::Instance();
  Attach(Toggle, [this] {
    if (GAME* g = game.get(); g && !g->HasEnd()) {
      Click();
      g->SetTraysOpen(!g->TraysOpen());
    }
  });
  for (int t = 0; t < Trays::kCount; ++t)
    Attach(Tabs[size_t(t)], [this, t] {
      if (GAME* g = game.get()) {
        Click();
        g->ShowTray(t);
      }
    });
  Attach(EdgesIn, [this] {
    // EdgesToTray does its work inside the condition; the click sounds only when it returns more
    // than 0.
    if (GAME* g = game.get(); g && g->EdgesToTray() > 0) Click();
  });
  Attach(Sort, [this] {
    if (GAME* g = game.get(); g && g->SortTray()) Click();
  });
  Attach(SaveName, [this] {
    Click();
    SaveNaming();
  });
  Attach(CancelName, [this] {
    Click();
    CancelNaming();
  });
  if (TextField* field = NameField.get()) {
    field->onAccept.RemoveAllListeners();
    // The accepted string is ignored because SaveNaming reads the field itself, so the field and
    // the Save button share one path.
    field->onAccept.AddListener([this](const std::string&) { SaveNaming(); });
    field->onCancel.RemoveAllListeners();
    field->onCancel.AddListener([this] { CancelNaming(); });
  }
  if (SceneObject* area = Area.get()) area->SetActive(false);
  if (SceneObject* panel = NamePanel.get()) panel->SetActive(false);
}

void UI_Trays::Update() {
  GAME* g = game.get();
  if (!g) return;
  const bool show = g->TraysOpen() && !g->HasEnd();
  // shown_ starts false and Start hides the area, so both agree before the first change.
  if (show != shown_) {
    shown_ = show;
    if (SceneObject* area = Area.get()) area->SetActive(show);
    if (Button* toggle = Toggle.get())
      if (Image* img = toggle->gameObject().GetComponent<Image>())
        img->color = show ? ToggleOn : ToggleOff;
  }
  if (Button* toggle = Toggle.get()) toggle->interactable = !g->HasEnd();
  if (!show) return;
  // A long press on a tab opens the naming panel for its tray.
  int held = -1;
  // While naming, the loop is skipped and held stays -1, so a tab still pressed when the panel
  // closes starts a new hold. With several tabs pressed, the highest index wins.
  for (int t = 0; t < Trays::kCount && !naming(); ++t)
    if (const Button* tab = Tabs[size_t(t)].get(); tab && tab->isPressed()) held = t;
  if (held != heldTab_) {
    heldTab_ = held;
    heldSince_ = Time::time();
    named_ = false;
  } else if (held >= 0 && !named_ && Time::time() - heldSince_ >= NameSeconds) {
    // Limits one hold to one request. With NameSeconds 0.6, a press first seen at 10.0 s asks in
    // the first frame from about 10.6 s.
    named_ = true;
    AskName(held);
  }
  const int current = g->CurrentTray();
  for (int t = 0; t < Trays::kCount; ++t) {
    const int count = g->TrayPieceCount(t);
    std::string name = g->TrayName(t);
    if (count == shownCounts_[size_t(t)] && current == shownCurrent_ &&
        name == shownNames_[size_t(t)])
      continue;
    shownCounts_[size_t(t)] = count;
    shownNames_[size_t(t)] = name;
    // Its number and count, or its name over its count.
    const std::string shown = "(" + std::to_string(count) + ")";
    if (Text* label = TabLabels[size_t(t)].get())
      label->text = name.empty() ? std::to_string(t + 1) + " " + shown : name + "\n" + shown;
    if (Button* tab = Tabs[size_t(t)].get())
      if (Image* img = tab->gameObject().GetComponent<Image>()) {
        const Color c = Trays::ColourOf(t);
        const float k = t == current ? 1.0f : 0.45f;
        img->color = {c.r * k, c.g * k, c.b * k, 1};
      }
  }
  // Updated after the loop, so every tab is compared with the old selection and both the former
  // and the new current tab are recoloured.
  shownCurrent_ = current;
}

void UI_Trays::AskName(int tray) {
  GAME* g = game.get();
  TextField* field = NameField.get();
  // The naming() test also protects wasPaused_: a second call would record the pause set here and
  // leave the game paused after closing.
  if (!g || !field || naming() || tray < 0 || tray >= Trays::kCount) return;
  Click();
  namingTray_ = tray;
  wasPaused_ = g->GetPause();
  g->SetPause(true);
  if (Text* title = NameTitle.get()) title->text = "Name tray " + std::to_string(tray + 1);
  if (SceneObject* panel = NamePanel.get()) panel->SetActive(true);
  field->Begin(g->TrayName(tray), int(Trays::kNameMax));
}

void UI_Trays::SaveNaming() {
  if (!naming()) return;
  // The name must be stored before CloseNaming, which ends the field's input and sets namingTray_
  // to -1.
  if (GAME* g = game.get(); g && NameField.get()) g->SetTrayName(namingTray_, NameField->text());
  CloseNaming();
}

void UI_Trays::CancelNaming() {
  if (naming()) CloseNaming();
}

void UI_Trays::CloseNaming() {
  if (TextField* field = NameField.get()) field->End();
  if (SceneObject* panel = NamePanel.get()) panel->SetActive(false);
  // Restores the earlier state instead of unpausing, so a game paused before naming stays paused.
  if (GAME* g = game.get()) g->SetPause(wasPaused_);
  namingTray_ = -1;
}

void UI_Trays::Click() {
  if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
}

}  // namespace snapfit
