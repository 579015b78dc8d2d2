/*
 * Fills one level tile from Settings, using levelID as the index, so levelID has to be set before
 * Start runs. Start sets picture, stars, best time and controls, then calls ShowTitle and Update
 * so the tile is complete at once. PictureAvailable and PictureGone decide both the note that
 * Update refreshes and what a press does. The press asks them again, so it doesn't depend on the
 * note's last look, which may be a moment old.
 */
#include "menus/LevelSelect.h"

#include <algorithm>
#include <cmath>

#include "audio/PlayButtonSound.h"
#include "menus/AddPicture.h"
#include "menus/RenamePicture.h"
#include "menus/ProgressBadge.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/gfx/Sprite.h"
#include "platform/storage/AssetFetch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "settings/Settings.h"

namespace snapfit {

std::string LevelSelect::ShownTitle(const Text& text, const std::string& name, int level) {
  return text.Draws(name) ? name : "Picture " + std::to_string(level + 1);
}

void LevelSelect::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();

  // Levels hands out positions in SpriteLevels, so levelID indexes it.
  const auto& sprite = settings->SpriteLevels[size_t(levelID)];
  ImgLevel->sprite = sprite;

  Star_1->SetActive(false);
  Star_2->SetActive(false);
  Star_3->SetActive(false);
  if (settings->LoadScore(0, levelID)) Star_1->SetActive(true);
  if (settings->LoadScore(1, levelID)) Star_2->SetActive(true);
  if (settings->LoadScore(2, levelID)) Star_3->SetActive(true);

  if (Text* best = Best.get()) {
    Grid grid;
    Settings::Score score;
    // LoadTileBest reports through grid and score, which are used only when it returns true.
    best->text = settings->LoadTileBest(levelID, grid, score)
                     ? FormatDuration(score.ms) + "\n" + FormatCount(grid.pieces()) + " pieces"
                     : std::string();
  }

  if (ProgressBadge* badge = Progress.get())
    badge->Show(KeptGames::LatestOf(settings->LevelKey(levelID)));

  if (Button* remove = Remove.get()) {
    const bool own = settings->OwnIdOf(levelID) != nullptr;
    remove->gameObject().SetActive(own);
    remove->onClick.RemoveAllListeners();
    remove->onClick.AddListener([this] {
      if (AddPicture* owner = Owner.get()) owner->AskRemove(levelID);
    });
  }

  if (Button* rename = Rename.get()) {
    const bool own = settings->OwnIdOf(levelID) != nullptr;
    rename->gameObject().SetActive(own);
    // The title ends where the pencil begins (both hang from the tile's right edge).
    auto* at = rename->gameObject().GetComponent<RectTransform>();
    auto* caption = Caption ? Caption->gameObject().GetComponent<RectTransform>() : nullptr;
    // With the pencil's left edge at -40 and the caption's right edge at -8, the caption is pulled
    // in to -40 while its left edge stays. This has to come before ShowTitle, which cuts the title
    // to the caption's width.
    if (own && at && caption && caption->offsetMax().x > at->offsetMin().x)
      caption->SetOffsets(caption->offsetMin(), {at->offsetMin().x, caption->offsetMax().y});
    rename->onClick.RemoveAllListeners();
    rename->onClick.AddListener([this] {
      if (RenamePicture* renamer = Renamer.get()) renamer->Ask(this);
    });
  }

  ShowTitle();
  // lookIn_ starts at 0, so this call gets past the wait and sets the offline state without
  // waiting for a frame tick.
  Update();

  GoButton->onClick.RemoveAllListeners();
  GoButton->onClick.AddListener([this] {
    if (PlayButtonSound* click = playButtonSound.get()) click->PlaySound();
    if (!PictureAvailable()) {
      const bool gone = PictureGone();
      Log::Info(
          "LevelSelect - level " + std::to_string(levelID) +
          (gone ? ": the server has no copy of its picture for this version; the tile says so"
                : ": its picture is not on this device and there is no network; the tile says so"));
      if (AddPicture* owner = Owner.get())
        owner->ShowMessage(gone ? kGoneMessage : kOfflineMessage);
      return;
    }
    settings->SetComplexity(Complexity::none);
    settings->SetLevel(levelID);
    PanelComplexity->parent()->SetActive(true);
  });
}

}  // namespace snapfit

namespace snapfit {

void LevelSelect::ShowTitle() {
  const Settings* s = settings.get();
  if (!Caption || !s || levelID < 0 || levelID >= int(s->SpriteLevels.size())) return;
  const std::shared_ptr<Sprite>& sprite = s->SpriteLevels[size_t(levelID)];
  Text& caption = *Caption;
  caption.text = sprite ? ShownTitle(caption, sprite->name, levelID) : std::string();
  // A title wider than its place ends in "…" where it fits.
  const float scale = UiScaleOf(caption.gameObject());
  const float room = UiRectOf(caption.gameObject()).width;
  // Without a scale or a width there is nothing to measure against, so the title stays uncut.
  if (scale <= 0 || room <= 0 || caption.PreferredSize(scale).x <= room) return;
  // Shortened by whole characters, not bytes, so no UTF-8 sequence is split. Spaces before the cut
  // go too: "Old Mill" can become "Old M…" and then "Old…". If nothing fits, the loop ends with
  // "…" alone.
  std::u32string chars = Text::Decode(caption.text);
  while (!chars.empty()) {
    chars.pop_back();
    while (!chars.empty() && chars.back() == U' ') chars.pop_back();
    std::string cut;
    for (const char32_t c : chars) cut += Text::Utf8(c);
    caption.text = cut + "\xE2\x80\xA6";
    if (caption.PreferredSize(scale).x <= room) return;
  }
}

void LevelSelect::MarkNew() {
  // Sets the full time anew, so a second call restarts the mark. Start leaves markLeft_ alone, so
  // a tile may be marked before its Start has run.
  markLeft_ = kMarkSeconds;
  if (Image* mark = Mark.get()) mark->gameObject().SetActive(true);
}

bool LevelSelect::Marked() const { return markLeft_ > 0; }

void LevelSelect::Update() {
  if (markLeft_ > 0) {
    markLeft_ -= Time::deltaTime();
    if (Image* mark = Mark.get()) {
      // Three pulses, fading out.
      const float t = kMarkSeconds - markLeft_;
      // The pulse swings between 1 and 0.3 every 0.8 seconds, on top of a linear fade. At t = 0.4
      // it is 0.3 and the fade is 2.0 / 2.4, which gives an alpha of 0.25.
      const float pulse = 0.65f + 0.35f * std::cos(t * 2 * 3.14159265f / 0.8f);
      mark->color.a = std::clamp(markLeft_ / kMarkSeconds, 0.0f, 1.0f) * pulse;
      if (markLeft_ <= 0) mark->gameObject().SetActive(false);
    }
  }
  SceneObject* offline = Offline.get();
  if (!offline) return;
  // Whether the picture is here or can be fetched changes only with the
  // network and with fetches; each look asks the file system and the
  // platform, so the tile looks a few times a second rather than every frame.
  if ((lookIn_ -= Time::deltaTime()) > 0) return;
  lookIn_ = kAvailabilityLookSeconds;
  const bool show = !PictureAvailable();
  if (offline->activeSelf() != show) offline->SetActive(show);
  // Written at each look while the note shows, as the reason can change from no network to no copy
  // on the server.
  if (Text* note = OfflineNote.get(); note && show)
    note->text = PictureGone() ? kGoneNote : kOfflineNote;
}

bool LevelSelect::PictureGone() const {
  const Settings* s = settings.get();
  // An index outside the list is not called gone here, while PictureAvailable calls it available;
  // together they keep the offline note away from such a tile.
  if (!s || levelID < 0 || levelID >= int(s->SpriteLevels.size())) return false;
  const std::shared_ptr<Sprite>& sprite = s->SpriteLevels[size_t(levelID)];
  return sprite && sprite->standIn() && AssetFetch::Gone(sprite->source());
}

bool LevelSelect::PictureAvailable() const {
  const Settings* s = settings.get();
  if (!s || levelID < 0 || levelID >= int(s->SpriteLevels.size())) return true;
  const std::shared_ptr<Sprite>& sprite = s->SpriteLevels[size_t(levelID)];
  return !sprite || !sprite->standIn() || AssetFetch::Available(sprite->source());
}

}  // namespace snapfit
