#include "scenes/LevelsScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/CutStyle.h"
#include "menus/AddPicture.h"
#include "menus/Complexities.h"
#include "menus/ComplexitySelect.h"
#include "menus/ContinueGame.h"
#include "menus/CountSelect.h"
#include "menus/DailyTile.h"
#include "menus/LevelSelect.h"
#include "menus/Levels.h"
#include "menus/PanelBackground.h"
#include "menus/ProgressBadge.h"
#include "menus/RenamePicture.h"
#include "menus/PlayCode.h"
#include "menus/StepSelect.h"
#include "menus/UI_Levels.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/LastingNotice.h"
#include "platform/ui/Ui.h"
#include "scenes/GameScenes.h"
#include "scenes/UiKit.h"
#include "settings/LOADING.h"
#include "settings/SaveNotice.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

// ---- Level grid (canvas units). Four columns fit a 1920-unit landscape
// canvas, two a 1080-unit portrait one.
constexpr Vec2 kLevelCell{430, 416};
// Also used as the grid's side padding. Four columns take 4 x 430 + 3 x 32 = 1816 units, 1880 with
// both sides, which leaves 40 of 1920; two columns take 956 of 1080. Widening the cell or the gap
// by much drops a column.
constexpr float kLevelSpacing = 32;
constexpr float kPictureInset = 14;
// Height kept free under the picture for the stars and the best time. With it the picture is 430 -
// 28 = 402 wide and 416 - 100 - 14 = 302 high, close to 4:3.
constexpr float kStarsRow = 100;
constexpr float kStarSize = 64;

// ---- Difficulty overlay. The three difficulties and the count card: two
// rows of two in portrait, one row of four in landscape (the card fits a 4:3
// window, 1662 units across, and a 2.2:1 phone held sideways, 966 high).
constexpr Vec2 kDifficultyCell{360, 390};
constexpr float kDifficultySpacing = 20;
// The card's width in each orientation.
constexpr float kDifficultyWidthPortrait = 960;
constexpr float kDifficultyWidthLandscape = 4 * kDifficultyCell.x + 3 * kDifficultySpacing + 80;
// The rotation switch, the cut style and challenge buttons and Back: in
// portrait the switch, the two buttons under it and Back under them; in
// landscape the switch (narrower), the cut and Back in a row, the challenge
// under the cut.
constexpr Vec2 kRotateSwitch{760, kit::kTouchTarget};
constexpr Vec2 kRotateSwitchInRow{680, kit::kTouchTarget};
constexpr Vec2 kCutButton{370, kit::kTouchTarget};
constexpr Vec2 kBackButton{280, kit::kTouchTarget};

// ---- Settings panel.
constexpr Vec2 kSettingsCard{960, 800};
constexpr Vec2 kBackgroundCell{200, 150};
// Four tiles take 4 x 200 + 3 x 24 = 872 units, 892 with the row's padding of 10 at each end,
// against a strip of 900. A fifth makes 1116, so the row then has to scroll.
constexpr float kBackgroundSpacing = 24;
constexpr float kSwitchSize = 150;

// A level tile: a rounded card with the picture (rounded corners), its
// title over a shade, and three stars under it, outlines with the earned
// ones filled over them.
// The mark of a game in progress: an amber pill with dark bold text,
// hidden until ProgressBadge shows it.
ProgressBadge* MakeProgressBadge(SceneObject* parent, const kit::Place& place,
                                 SceneObject* replaces = nullptr) {
  Image* pill = kit::MakeImage(parent, "Progress", place, nullptr, kit::kColorAccent);
  pill->SetRounded(place.offsetMax.y - place.offsetMin.y);
  pill->raycastTarget = false;
  Text* label = kit::MakeLabel(&pill->gameObject(), "Label", kit::Fill(), "", kit::kSmallSize + 2,
                               {0.08f, 0.09f, 0.12f, 1}, kit::FontWeight::Bold);
  label->raycastTarget = false;
  auto* badge = pill->gameObject().AddComponent<ProgressBadge>();
  badge->Label = label;
  badge->Replaces = replaces;
  pill->gameObject().SetActive(false);
  return badge;
}

// Where a grid tile's picture lies: above the stars' row.
kit::Place TilePicture() { return kit::Inset(kPictureInset, kStarsRow, kPictureInset, kPictureInset); }

// A grid tile's rounded card on `root` and its picture `name`: the picture's
// image, with the card in `card`.
Image* MakeTileCard(SceneObject& root, const char* name, Image*& card) {
  kit::SetPlace(&root, kit::Centered(kLevelCell));
  card = root.AddComponent<Image>();
  card->color = kit::kColorCard;
  card->SetRounded(kit::kTileRadius);
  return kit::MakeImage(&root, name, TilePicture(), nullptr);
}

PrefabRef LevelTile() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Level";
  prefab->build = [](SceneObject& root) {
    Image* card = nullptr;
    Image* img = MakeTileCard(root, "ImgLevel", card);
    const kit::Place picture = TilePicture();
    Image* shade = kit::MakeImage(
        &root, "Shade",
        {{0, 0}, {1, 0}, {0.5f, 0}, {kPictureInset, kStarsRow}, {-kPictureInset, kStarsRow + 110}},
        kit::GradientSprite({0, 0, 0, 0.62f}, {0, 0, 0, 0}));
    shade->raycastTarget = false;
    Text* caption = kit::MakeLabel(&root, "Caption",
                                   {{0, 0},
                                    {1, 0},
                                    {0.5f, 0},
                                    {kPictureInset + 20, kStarsRow + 10},
                                    {-kPictureInset - 16, kStarsRow + 64}},
                                   "", kit::kSmallSize - 4, kit::kColorText, kit::FontWeight::Bold,
                                   TextAnchor::MiddleLeft);
    Image* corners = kit::MakeImage(&root, "Corners", picture, nullptr, kit::kColorCard);
    kit::SetSliced(corners, kit::FrameCornersSprite(), kit::kTileRadius - 8);
    corners->raycastTarget = false;

    // The picture is not on this device and cannot be fetched now (the
    // browser offline): the picture dimmed under a crossed-out cloud.
    Image* offline = kit::MakeImage(&root, "Offline", picture, nullptr, {0.05f, 0.07f, 0.11f, 0.72f});
    offline->raycastTarget = false;
    Text* cloud = kit::MakeIcon(&offline->gameObject(), "Icon", kit::Centered({150, 150}, {0, 20}),
                                 kit::Icon::kCloudOff, kit::kColorText);
    cloud->raycastTarget = false;
    Text* note =
        kit::MakeLabel(&offline->gameObject(), "Note", kit::Anchored({0.5f, 0}, {0, 50}, {380, 56}),
                       LevelSelect::kOfflineNote, kit::kSmallSize - 6, kit::kColorText);
    note->raycastTarget = false;
    offline->gameObject().SetActive(false);

    SceneObject* stars = kit::MakeRect(&root, "Stars", kit::BottomStrip(kStarsRow));
    Ref<SceneObject> filled[3];
    for (int i = 0; i < 3; ++i) {
      const kit::Place at =
          kit::Anchored({0.5f, 0.5f}, {float(i - 1) * 76 - 60, 4}, {kStarSize, kStarSize});
      kit::MakeIcon(stars, "StarSlot_" + std::to_string(i + 1), at, kit::Icon::kStarBorder,
                    kit::kColorStarOff);
      filled[i] = &kit::MakeIcon(stars, "Star_" + std::to_string(i + 1), at, kit::Icon::kStar,
                                 kit::kColorAccent)
                       ->gameObject();
    }

    // Own pictures only (LevelSelect shows it): the remove control, a small
    // disc over the picture's top right corner, pressed a fingertip wide.
    constexpr float kBin = kit::kTouchTarget;
    Button* remove = kit::MakeSmallIconButton(
        &root, "Remove", kit::Anchored({1, 1}, {-kBin / 2, -kBin / 2}, {kBin, kBin}), 84,
        kit::Icon::kDelete, {0, 0, 0, 0.55f}, kit::kColorText);
    remove->gameObject().SetActive(false);
    // Own pictures only: the rename control, a pencil at the right end of the
    // title, a fingertip wide, clear of the bin above it.
    Button* rename = kit::MakeSmallIconButton(
        &root, "Rename", kit::Anchored({1, 0}, {-kBin / 2, kStarsRow + kBin / 2}, {kBin, kBin}), 84,
        kit::Icon::kEdit, {0, 0, 0, 0.55f}, kit::kColorText);
    rename->gameObject().SetActive(false);

    // The best time, right of the stars.
    Text* best = kit::MakeLabel(stars, "Best", kit::Anchored({1, 0.5f}, {-84, 4}, {150, 84}), "",
                                kit::kSmallSize - 6, kit::kColorTextMuted, kit::FontWeight::Regular,
                                TextAnchor::MiddleRight);

    // A new tile's mark (LevelSelect fades it): an amber ring round the tile.
    Image* mark = kit::MakeImage(&root, "Mark", kit::Inset(-6), nullptr, kit::kColorAccent);
    kit::SetSliced(mark, kit::RingSprite(18), kit::kTileRadius + 6);
    mark->raycastTarget = false;
    mark->gameObject().SetActive(false);

    // A game in progress: its share on the picture's top left, clear of the
    // bin (top right) and the stars (below the picture).
    ProgressBadge* progress = MakeProgressBadge(
        &root,
        kit::Anchored({0, 1}, {kPictureInset + 16 + 90, -kPictureInset - 16 - 34}, {180, 68}));

    auto* button = root.AddComponent<Button>();
    button->targetGraphic = img;
    auto* select = root.AddComponent<LevelSelect>();
    select->Progress = progress;
    select->Mark = mark;
    select->Best = best;
    select->Remove = remove;
    select->Rename = rename;
    select->Star_1 = filled[0];
    select->Star_2 = filled[1];
    select->Star_3 = filled[2];
    select->ImgLevel = img;
    select->GoButton = button;
    select->Caption = caption;
    select->Offline = &offline->gameObject();
    select->OfflineNote = note;
  };
  return prefab;
}

// The "+" tile after the level tiles: a quiet card with a large plus.
PrefabRef AddTile() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "AddPicture";
  prefab->build = [](SceneObject& root) {
    // Uses the level tile's size because it is placed in the same grid, where the cells are
    // uniform.
    kit::SetPlace(&root, kit::Centered(kLevelCell));
    auto* card = root.AddComponent<Image>();
    card->color = {1, 1, 1, 0.08f};
    card->SetRounded(kit::kTileRadius);
    kit::MakeIcon(&root, "Plus", kit::Centered({180, 180}, {0, 40}), kit::Icon::kAdd,
                  kit::kColorAccent);
    kit::MakeLabel(&root, "Caption", kit::Anchored({0.5f, 0}, {0, 80}, {400, 60}),
                   "Add a picture", kit::kBodySize, kit::kColorText, kit::FontWeight::Bold);
    // Unlike the level tile, this one carries no script of its own, only the button. Whatever
    // places the tile has to connect the tap; Levels gets both this template and the AddPicture
    // component for that.
    auto* button = root.AddComponent<Button>();
    button->targetGraphic = card;
  };
  return prefab;
}

// The daily puzzle's tile, first in the grid: the day's picture under an
// amber ring, "Daily puzzle" and the date over it, the best time and the
// streak in the row below.
PrefabRef DailyTilePrefab() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Daily";
  prefab->build = [](SceneObject& root) {
    Image* card = nullptr;
    Image* img = MakeTileCard(root, "ImgDaily", card);
    const kit::Place picture = TilePicture();
    // A shade at the top for the heading and at the bottom for the date.
    Image* top = kit::MakeImage(
        &root, "ShadeTop",
        {{0, 1}, {1, 1}, {0.5f, 1}, {kPictureInset, -kPictureInset - 120}, {-kPictureInset, -kPictureInset}},
        kit::GradientSprite({0, 0, 0, 0}, {0, 0, 0, 0.62f}));
    top->raycastTarget = false;
    Image* bottom = kit::MakeImage(
        &root, "Shade",
        {{0, 0}, {1, 0}, {0.5f, 0}, {kPictureInset, kStarsRow}, {-kPictureInset, kStarsRow + 110}},
        kit::GradientSprite({0, 0, 0, 0.62f}, {0, 0, 0, 0}));
    bottom->raycastTarget = false;
    kit::MakeIcon(&root, "Icon", kit::Anchored({0, 1}, {kPictureInset + 48, -kPictureInset - 46}, {60, 60}),
                  kit::Icon::kToday, kit::kColorAccent);
    kit::MakeLabel(&root, "Heading",
                   {{0, 1}, {1, 1}, {0.5f, 1}, {kPictureInset + 90, -kPictureInset - 80},
                    {-kPictureInset - 10, -kPictureInset - 12}},
                   "Daily puzzle", kit::kSmallSize, kit::kColorText, kit::FontWeight::Bold,
                   TextAnchor::MiddleLeft);
    Text* date = kit::MakeLabel(&root, "Date",
                                {{0, 0}, {1, 0}, {0.5f, 0}, {kPictureInset + 20, kStarsRow + 10},
                                 {-kPictureInset - 16, kStarsRow + 64}},
                                "", kit::kSmallSize - 4, kit::kColorText, kit::FontWeight::Bold,
                                TextAnchor::MiddleLeft);
    Image* corners = kit::MakeImage(&root, "Corners", picture, nullptr, kit::kColorCard);
    kit::SetSliced(corners, kit::FrameCornersSprite(), kit::kTileRadius - 8);
    corners->raycastTarget = false;
    SceneObject* row = kit::MakeRect(&root, "Row", kit::BottomStrip(kStarsRow));
    Text* best = kit::MakeLabel(row, "Best", kit::Inset(28, 0, 200, 0), "", kit::kSmallSize - 6,
                                kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleLeft);
    Text* streak = kit::MakeLabel(row, "Streak", kit::Inset(200, 0, 28, 0), "",
                                  kit::kSmallSize - 6, kit::kColorAccent, kit::FontWeight::Bold,
                                  TextAnchor::MiddleRight);
    Image* ring = kit::MakeImage(&root, "Ring", kit::Inset(-6), nullptr, kit::kColorAccent);
    kit::SetSliced(ring, kit::RingSprite(10), kit::kTileRadius + 6);
    ring->raycastTarget = false;

    auto* button = root.AddComponent<Button>();
    button->targetGraphic = img;
    auto* daily = root.AddComponent<DailyTile>();
    daily->Picture = img;
    daily->DateText = date;
    daily->BestText = best;
    daily->StreakText = streak;
    daily->GoButton = button;
    daily->GameNameLevel = kGameScene;
  };
  return prefab;
}

// One offered file of the add panel: its name on a wide button.
PrefabRef OfferedFileButton() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "File";
  prefab->build = [](SceneObject& root) {
    kit::SetPlace(&root, kit::Centered({820, kit::kTouchTarget}));
    auto* tile = root.AddComponent<Image>();
    tile->color = kit::kColorTile;
    tile->SetRounded(22);
    kit::MakeIcon(&root, "Icon", kit::Anchored({0, 0.5f}, {56, 0}, {56, 56}),
                  kit::Icon::kAddPhoto, kit::kColorAccent);
    Text* label = kit::MakeLabel(&root, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {104, 0}, {-24, 0}},
                                 "", kit::kBodySize - 4, kit::kColorText, kit::FontWeight::Regular,
                                 TextAnchor::MiddleLeft);
    label->wrap = false;
    auto* button = root.AddComponent<Button>();
    button->targetGraphic = tile;
  };
  return prefab;
}

// Declared ahead because BuildOwnPictures uses it before its definition further down.
GridLayout* AddGrid(SceneObject* obj, Vec2 cell, float spacing, TextAnchor align);

// The own pictures' three panels (add, message, confirmation), each a dim
// cover with a card; AddPicture on the canvas drives them.
AddPicture* BuildOwnPictures(SceneObject* canvas) {
  auto* own = canvas->AddComponent<AddPicture>();

  {
    Image* dim = kit::MakeImage(canvas, "PanelAdd", kit::Fill(), nullptr, kit::kColorDim);
    SceneObject* panel = &dim->gameObject();
    constexpr Vec2 kCard{960, 880};
    SceneObject* card = &kit::MakeCard(panel, "Card", kit::Centered(kCard))->gameObject();
    kit::MakeLabel(card, "Title", kit::Anchored({0.5f, 1}, {0, -84}, {860, 84}), "Add a picture",
                   kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold);
    own->CloseAdd = kit::MakeIconButton(
        card, "CloseAdd", kit::Anchored({1, 1}, {-96, -96}, {kit::kTouchTarget, kit::kTouchTarget}),
        kit::Icon::kClose, {1, 1, 1, 0.12f}, kit::kColorText);
    own->AddHint = kit::MakeLabel(card, "Hint", kit::Anchored({0.5f, 1}, {0, -210}, {860, 150}),
                                  "", kit::kSmallSize, kit::kColorTextMuted);
    own->AddHint->wrap = true;
    SceneObject* strip = kit::MakeRect(card, "FileScroll", kit::Inset(50, 40, 50, 290));
    SceneObject* files = kit::MakeRect(strip, "ListFiles", kit::TopStrip(kit::kTouchTarget));
    GridLayout* grid = AddGrid(files, {820, kit::kTouchTarget}, 16, TextAnchor::UpperCenter);
    grid->constraint = GridLayout::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    grid->fitHeight = true;
    auto* view = strip->AddComponent<ScrollView>();
    view->content = files->GetComponent<RectTransform>();
    own->PanelAdd = panel;
    own->ListFiles = files;
    own->PrefabFile = OfferedFileButton();
  }
  {
    Image* dim = kit::MakeImage(canvas, "PanelMessage", kit::Fill(), nullptr, kit::kColorDim);
    SceneObject* panel = &dim->gameObject();
    SceneObject* card = &kit::MakeCard(panel, "Card", kit::Centered({900, 460}))->gameObject();
    own->MessageText = kit::MakeLabel(card, "Text", kit::Anchored({0.5f, 1}, {0, -150}, {800, 220}),
                                      "", kit::kBodySize, kit::kColorText);
    own->MessageText->wrap = true;
    own->CloseMessage = kit::MakeTextButton(
        card, "CloseMessage", kit::Anchored({0.5f, 0}, {0, 100}, {300, kit::kTouchTarget}), "OK");
    own->PanelMessage = panel;
  }
  {
    Image* dim = kit::MakeImage(canvas, "PanelRemove", kit::Fill(), nullptr, kit::kColorDim);
    SceneObject* panel = &dim->gameObject();
    SceneObject* card = &kit::MakeCard(panel, "Card", kit::Centered({900, 500}))->gameObject();
    own->RemoveText = kit::MakeLabel(card, "Text", kit::Anchored({0.5f, 1}, {0, -160}, {800, 240}),
                                     "", kit::kBodySize, kit::kColorText);
    own->RemoveText->wrap = true;
    own->ConfirmRemove = kit::MakeTextButton(
        card, "ConfirmRemove", kit::Anchored({0.5f, 0}, {-200, 100}, {340, kit::kTouchTarget}),
        "Remove", {0.78f, 0.24f, 0.24f, 1});
    own->KeepPicture = kit::MakeTextButton(
        card, "KeepPicture", kit::Anchored({0.5f, 0}, {200, 100}, {340, kit::kTouchTarget}), "Keep",
        {1, 1, 1, 0.12f});
    own->PanelRemove = panel;
  }
  return own;
}

// The rename panel of an own picture: a dim cover with a card near the top
// (a phone's keyboard takes the lower half), the title in a text field with
// its caret, a hint, Cancel and Save.
RenamePicture* BuildRename(SceneObject* canvas) {
  Image* dim = kit::MakeImage(canvas, "PanelRename", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* panel = &dim->gameObject();
  constexpr Vec2 kCard{900, 560};
  const kit::Place portrait = kit::Anchored({0.5f, 1}, {0, -kit::kBarHeight - 40 - kCard.y / 2}, kCard);
  const kit::Place landscape = kit::Anchored({0.5f, 1}, {0, -40 - kCard.y / 2}, kCard);
  SceneObject* card = &kit::MakeCard(panel, "Card", portrait, landscape)->gameObject();
  kit::MakeLabel(card, "Title", kit::Anchored({0.5f, 1}, {0, -80}, {800, 80}), "Rename picture",
                 kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold);
  TextField* field = kit::MakeTextField(card, kit::Anchored({0.5f, 1}, {0, -210}, {800, 128}));
  Text* hint = kit::MakeLabel(card, "Hint", kit::Anchored({0.5f, 1}, {0, -314}, {800, 56}), "",
                              kit::kSmallSize, kit::kColorTextMuted);
  auto* rename = canvas->AddComponent<RenamePicture>();
  rename->CancelButton = kit::MakeTextButton(
      card, "CancelRename", kit::Anchored({0.5f, 0}, {-200, 100}, {340, kit::kTouchTarget}),
      "Cancel", {1, 1, 1, 0.12f});
  rename->SaveButton = kit::MakeTextButton(
      card, "SaveRename", kit::Anchored({0.5f, 0}, {200, 100}, {340, kit::kTouchTarget}), "Save");
  rename->PanelRename = panel;
  rename->Field = field;
  rename->Hint = hint;
  return rename;
}

// A difficulty tile: its name, the number of pieces, and a star in the
// corner (an outline, filled when earned for the chosen level).
PrefabRef DifficultyTile() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Difficulty";
  prefab->build = [](SceneObject& root) {
    kit::SetPlace(&root, kit::Centered(kDifficultyCell));
    auto* tile = root.AddComponent<Image>();
    tile->color = kit::kColorTile;
    tile->SetRounded(kit::kTileRadius);

    // The caption is centred, clear of the star in the corner (the longest
    // name, "Normal", keeps a gap of about 30 units to it).
    Text* caption = kit::MakeLabel(&root, "Caption", kit::Anchored({0.5f, 1}, {0, -56}, {240, 60}),
                                   "", kit::kBodySize, kit::kColorText, kit::FontWeight::Bold);
    Text* number = kit::MakeLabel(&root, "Number", kit::Anchored({0.5f, 0.5f}, {0, -8}, {360, 130}),
                                  "", 104, kit::kColorAccent, kit::FontWeight::Bold);
    Text* pieces = kit::MakeLabel(&root, "Pieces", kit::Anchored({0.5f, 0}, {0, 60}, {300, 50}),
                                  "pieces", kit::kSmallSize, kit::kColorTextMuted);
    ProgressBadge* progress = MakeProgressBadge(&root, kit::Anchored({0.5f, 0}, {0, 60}, {320, 68}),
                                                &pieces->gameObject());
    const kit::Place corner = kit::Anchored({1, 1}, {-48, -48}, {56, 56});
    kit::MakeIcon(&root, "StarSlot", corner, kit::Icon::kStarBorder, kit::kColorStarOff);
    Text* star = kit::MakeIcon(&root, "Star", corner, kit::Icon::kStar, kit::kColorAccent);

    auto* button = root.AddComponent<Button>();
    button->targetGraphic = tile;
    auto* select = root.AddComponent<ComplexitySelect>();
    select->Star = &star->gameObject();
    select->Progress = progress;
    select->GoButton = button;
    select->GameNameLevel = kGameScene;
    select->Number = number;
    select->Caption = caption;
  };
  return prefab;
}

// The count card: "Custom", the chosen count between minus and plus
// controls, and the grid it gives the chosen picture; the card itself starts
// the game.
PrefabRef CountTile() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Count";
  prefab->build = [](SceneObject& root) {
    kit::SetPlace(&root, kit::Centered(kDifficultyCell));
    auto* tile = root.AddComponent<Image>();
    tile->color = kit::kColorTile;
    tile->SetRounded(kit::kTileRadius);

    Text* caption =
        kit::MakeLabel(&root, "Caption", kit::Anchored({0.5f, 1}, {0, -46}, {300, 56}), "Custom",
                       kit::kBodySize, kit::kColorText, kit::FontWeight::Bold);
    ProgressBadge* progress = MakeProgressBadge(
        &root, kit::Anchored({0.5f, 1}, {0, -46}, {320, 68}), &caption->gameObject());
    Text* number = kit::MakeLabel(&root, "Number", kit::Anchored({0.5f, 1}, {0, -124}, {360, 72}),
                                  "", 60, kit::kColorAccent, kit::FontWeight::Bold);
    Text* grid = kit::MakeLabel(&root, "Grid", kit::Anchored({0.5f, 1}, {0, -196}, {360, 40}), "",
                                kit::kSmallSize - 4, kit::kColorTextMuted);
    // Minus and plus in the bottom corners, a fingertip each.
    const Color disc{1, 1, 1, 0.12f};
    constexpr float kStep = kit::kTouchTarget, kMargin = 16;
    constexpr float kAt = kMargin + kStep / 2;
    Button* minus =
        kit::MakeIconButton(&root, "Minus", kit::Anchored({0, 0}, {kAt, kAt}, {kStep, kStep}),
                            kit::Icon::kRemove, disc, kit::kColorText);
    Button* plus =
        kit::MakeIconButton(&root, "Plus", kit::Anchored({1, 0}, {-kAt, kAt}, {kStep, kStep}),
                            kit::Icon::kAdd, disc, kit::kColorText);

    auto* button = root.AddComponent<Button>();
    button->targetGraphic = tile;
    auto* select = root.AddComponent<CountSelect>();
    select->GoButton = button;
    select->Minus = minus;
    select->Plus = plus;
    select->Number = number;
    select->GridText = grid;
    select->Progress = progress;
    select->GameNameLevel = kGameScene;
  };
  return prefab;
}

// A background tile: the picture in a rounded frame; the marker of the
// chosen one is an amber ring with a check badge.
PrefabRef BackgroundTile() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Background";
  prefab->build = [](SceneObject& root) {
    kit::SetPlace(&root, kit::Centered(kBackgroundCell));
    auto* frame = root.AddComponent<Image>();
    frame->color = kit::kColorTile;
    frame->SetRounded(22);

    Image* img = kit::MakeImage(&root, "Image", kit::Inset(10), nullptr);
    // Same method as on the level tile: a frame in the tile's colour hides the square corners of
    // the picture, so it has to match the tile's colour and come after the picture.
    Image* corners = kit::MakeImage(&root, "Corners", kit::Inset(10), nullptr, kit::kColorTile);
    kit::SetSliced(corners, kit::FrameCornersSprite(), 14);
    corners->raycastTarget = false;

    // An empty parent for the ring and the badge, so PanelBackground can show or hide the whole
    // marker through one object. The ring uses the same corner size of 22 as the tile and so
    // follows its outline.
    SceneObject* yes = kit::MakeRect(&root, "Yes", kit::Fill());
    Image* ring = kit::MakeImage(yes, "Ring", kit::Fill(), nullptr, kit::kColorAccent);
    kit::SetSliced(ring, kit::RingSprite(10), 22);
    ring->raycastTarget = false;
    Image* badge = kit::MakeImage(
        yes, "Check", kit::Anchored({1, 1}, {-30, -30}, {52, 52}),
        kit::BadgeSprite(kit::Icon::kCheckCircle, kit::kColorAccent, kit::kColorBackdrop, 104));
    badge->raycastTarget = false;

    auto* button = root.AddComponent<Button>();
    button->targetGraphic = img;
    auto* back = root.AddComponent<PanelBackground>();
    back->button = button;
    back->image = img;
    back->Yes = yes;
  };
  return prefab;
}

// Sets only what the grids have in common. Fixed rows or columns, padding and growing with the
// content are left to the caller, which changes them on the returned layout.
GridLayout* AddGrid(SceneObject* obj, Vec2 cell, float spacing, TextAnchor align) {
  auto* grid = obj->AddComponent<GridLayout>();
  grid->cellSize = cell;
  grid->spacing = {spacing, spacing};
  grid->childAlignment = align;
  return grid;
}

// "Play a code": a dim cover with a card near the top (a phone's keyboard
// takes the lower half): the hint, the field to type the code in, the reason
// a code was refused, Paste and Play, and Close; the top bar's button opens it.
PlayCode* BuildPlayCode(SceneObject* canvas, Button* open) {
  auto* play = canvas->AddComponent<PlayCode>();
  Image* dim = kit::MakeImage(canvas, "PanelCode", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* panel = &dim->gameObject();
  constexpr Vec2 kCard{900, 720};
  const kit::Place portrait = kit::Anchored({0.5f, 1}, {0, -kit::kBarHeight - 40 - kCard.y / 2}, kCard);
  const kit::Place landscape = kit::Anchored({0.5f, 1}, {0, -40 - kCard.y / 2}, kCard);
  SceneObject* card = &kit::MakeCard(panel, "Card", portrait, landscape)->gameObject();
  kit::MakeLabel(card, "Title", kit::Anchored({0.5f, 1}, {0, -84}, {560, 84}), "Play a code",
                 kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold);
  play->CloseButton = kit::MakeIconButton(
      card, "CloseCode", kit::Anchored({1, 1}, {-96, -96}, {kit::kTouchTarget, kit::kTouchTarget}),
      kit::Icon::kClose, {1, 1, 1, 0.12f}, kit::kColorText);
  Text* hint = kit::MakeLabel(card, "Hint", kit::Anchored({0.5f, 1}, {0, -205}, {800, 110}),
                              "Type or paste the code a friend sent you "
                              "(like 2430-9SDF-BW32-3DAK-E4): you get the very same pieces.",
                              kit::kSmallSize, kit::kColorTextMuted);
  hint->wrap = true;
  play->Field = kit::MakeTextField(card, kit::Anchored({0.5f, 1}, {0, -334}, {800, 128}));
  play->Message = kit::MakeLabel(card, "Message", kit::Anchored({0.5f, 1}, {0, -460}, {800, 100}),
                                 "", kit::kSmallSize, kit::kColorText, kit::FontWeight::Bold);
  play->Message->wrap = true;
  play->PasteButton = kit::MakeTextButton(
      card, "Paste", kit::Anchored({0.5f, 0}, {-200, 100}, {340, kit::kTouchTarget}), "Paste",
      {1, 1, 1, 0.12f});
  play->PlayButton = kit::MakeTextButton(
      card, "Play", kit::Anchored({0.5f, 0}, {200, 100}, {340, kit::kTouchTarget}), "Play");
  play->Panel = panel;
  play->OpenButton = open;
  play->GameNameLevel = kGameScene;
  return play;
}

// The title bar over the grid: the game's name and the settings button.
Button* BuildTopBar(SceneObject* canvas) {
  Image* bar = kit::MakePanel(canvas, "TopBar", kit::TopStrip(kit::kBarHeight), kit::kColorBar, 0);
  SceneObject* obj = &bar->gameObject();
  kit::MakeIcon(obj, "Logo", kit::Anchored({0, 0.5f}, {84, 0}, {76, 76}), kit::Icon::kExtension,
                kit::kColorAccent);
  kit::MakeLabel(obj, "Title", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {146, 0}, {-200, 0}}, "Snapfit",
                 kit::kTitleSize, kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleLeft);
  // Just below the bar, across the screen with a margin, over the grid (it
  // takes no presses) and clear of the bar's controls: while saving fails it
  // says so.
  LastingNotice* notice = kit::MakeNotice(
      obj, "SaveNotice", {{0, 0}, {1, 0}, {0.5f, 1}, {40, -12 - 112}, {-40, -12}},
      kit::kSmallSize - 6);
  obj->AddComponent<SaveNotice>()->Notice = notice;
  kit::MakeIconButton(
      obj, "OpenCode",
      kit::Anchored({1, 0.5f}, {-96 - 16 - kit::kTouchTarget, 0},
                    {kit::kTouchTarget, kit::kTouchTarget}),
      kit::Icon::kPaste, {1, 1, 1, 0.12f}, kit::kColorText);
  return kit::MakeIconButton(
      obj, "OpenSetting",
      kit::Anchored({1, 0.5f}, {-96, 0}, {kit::kTouchTarget, kit::kTouchTarget}),
      kit::Icon::kSettings, {1, 1, 1, 0.12f}, kit::kColorText);
}

// The difficulty overlay: a dim cover with a centred card holding the
// tiles, the rotation option and Back. Returns the panel's Complexities.
Complexities* BuildDifficulty(SceneObject* canvas) {
  Image* dim = kit::MakeImage(canvas, "Complexity", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* overlay = &dim->gameObject();
  // The card's parts from its top down, in each orientation: the title and
  // the picture's name, the tiles, then the switch and Back (one under the
  // other in portrait, side by side in landscape).
  struct Layout {
    float width;
    int tileRows;
    bool rowOfControls;
  };
  constexpr float kHead = 200, kGapY = 24, kFoot = 40;
  struct Places {
    kit::Place card, title, picture, tiles, rotate, cut, challenge, back;
  };
  auto placesOf = [](Layout l) {
    const float tilesH =
        float(l.tileRows) * kDifficultyCell.y + float(l.tileRows - 1) * kDifficultySpacing;
    const float controlsH =
        l.rowOfControls ? 2 * kit::kTouchTarget + kGapY : 3 * kit::kTouchTarget + 2 * kGapY;
    const float height = kHead + tilesH + kGapY + controlsH + kFoot;
    const float top = height / 2;
    const float tilesY = top - kHead - tilesH / 2;
    const float firstY = top - kHead - tilesH - kGapY - kit::kTouchTarget / 2;
    const float secondY = firstY - kit::kTouchTarget - kGapY;
    Places p;
    p.card = kit::Centered({l.width, height});
    p.title = kit::Centered({860, 90}, {0, top - 96});
    p.picture = kit::Centered({860, 56}, {0, top - 160});
    p.tiles = kit::Centered({l.width - 40, tilesH}, {0, tilesY});
    if (l.rowOfControls) {
      const float rowW = kRotateSwitchInRow.x + 40 + kCutButton.x + 40 + kBackButton.x;
      p.rotate = kit::Centered(kRotateSwitchInRow, {-rowW / 2 + kRotateSwitchInRow.x / 2, firstY});
      p.cut = kit::Centered(kCutButton,
                            {-rowW / 2 + kRotateSwitchInRow.x + 40 + kCutButton.x / 2, firstY});
      p.back = kit::Centered(kBackButton, {rowW / 2 - kBackButton.x / 2, firstY});
      p.challenge = kit::Centered(
          kCutButton, {-rowW / 2 + kRotateSwitchInRow.x + 40 + kCutButton.x / 2, secondY});
    } else {
      // Under the switch, the cut and challenge buttons share its width.
      const float rowW = kRotateSwitch.x;
      p.rotate = kit::Centered(kRotateSwitch, {0, firstY});
      p.cut = kit::Centered(kCutButton, {-rowW / 2 + kCutButton.x / 2, secondY});
      p.challenge = kit::Centered(kCutButton, {rowW / 2 - kCutButton.x / 2, secondY});
      p.back = kit::Centered(kBackButton, {0, secondY - kit::kTouchTarget - kGapY});
    }
    return p;
  };
  const Places tall = placesOf({kDifficultyWidthPortrait, 2, false});
  const Places wide = placesOf({kDifficultyWidthLandscape, 1, true});

  kit::MakeCard(overlay, "Card", tall.card, wide.card);
  Text* title = kit::MakeLabel(overlay, "Title", tall.title, "Choose difficulty", kit::kHeadingSize,
                               kit::kColorText, kit::FontWeight::Bold);
  kit::SetPlaces(&title->gameObject(), tall.title, wide.title);
  // The chosen picture's name, set by the panel when it is shown.
  Text* picture = kit::MakeLabel(overlay, "PictureName", tall.picture, "", kit::kSmallSize,
                                 kit::kColorTextMuted);
  kit::SetPlaces(&picture->gameObject(), tall.picture, wide.picture);

  SceneObject* panel = kit::MakeRect(overlay, "PanelComplexity", tall.tiles);
  kit::SetPlaces(panel, tall.tiles, wide.tiles);
  AddGrid(panel, kDifficultyCell, kDifficultySpacing, TextAnchor::MiddleCenter);

  Toggle* rotate =
      kit::MakeSwitch(overlay, "TrPovorot", tall.rotate, "Rotate pieces", kit::Icon::kRotate);
  kit::SetPlaces(&rotate->gameObject(), tall.rotate, wide.rotate);
  // The cut style and the challenge options, each a button that steps
  // through its values.
  auto stepper = [&](const char* name, const kit::Place& portrait, const kit::Place& landscape,
                     std::vector<std::string> names, std::function<int(Settings&)> read,
                     std::function<void(Settings&, int)> store) {
    Button* b = kit::MakeTextButton(overlay, name, portrait, "", {1, 1, 1, 0.12f});
    kit::SetPlaces(&b->gameObject(), portrait, landscape);
    auto* step = b->gameObject().AddComponent<StepSelect>();
    step->Names = std::move(names);
    step->Read = [read] {
      Settings* s = Settings::Instance();
      return s ? read(*s) : 0;
    };
    step->Store = [store](int v) {
      if (Settings* s = Settings::Instance()) store(*s, v);
    };
    step->StepButton = b;
    if (SceneObject* label = b->gameObject().Find("Label"))
      step->Label = label->GetComponent<Text>();
  };
  std::vector<std::string> styles;
  for (int k = 0; k < CutStyle::kCount; ++k)
    styles.push_back("Cut: " + std::string(CutStyle::Of(k).name()));
  stepper("CutStyle", tall.cut, wide.cut, styles, [](Settings& s) { return s.GetCutStyle(); },
          [](Settings& s, int v) { s.SetCutStyle(v); });
  // Values as the options' bits: none, no preview, no edges help, neither.
  stepper("Challenge", tall.challenge, wide.challenge,
          {"Challenge: off", "No preview", "No edges help", "No helps"},
          [](Settings& s) { return s.GetChallenge(); },
          [](Settings& s, int v) { s.SetChallenge(v); });
  Button* back = kit::MakeTextButton(overlay, "Back", tall.back, "Back", {1, 1, 1, 0.12f});
  kit::SetPlaces(&back->gameObject(), tall.back, wide.back);

  auto* complexities = panel->AddComponent<Complexities>();
  complexities->ObjCompl = DifficultyTile();
  complexities->ObjCount = CountTile();
  complexities->Back = back;
  complexities->TrPovorot = rotate;
  complexities->PictureName = picture;
  return complexities;
}

// The settings panel: music and sound switches and the background tiles.
UI_Levels* BuildSettings(SceneObject* canvas, Image* background) {
  Image* dim = kit::MakeImage(canvas, "PanelSetting", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* panel = &dim->gameObject();
  const float top = kSettingsCard.y / 2;
  SceneObject* card = &kit::MakeCard(panel, "Card", kit::Centered(kSettingsCard))->gameObject();
  kit::MakeLabel(card, "Title", kit::Anchored({0.5f, 1}, {0, -90}, {700, 90}), "Settings",
                 kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold);
  Button* close =
      kit::MakeIconButton(card, "CloseSetting",
                          kit::Anchored({1, 1}, {-96, -96}, {kit::kTouchTarget, kit::kTouchTarget}),
                          kit::Icon::kClose, {1, 1, 1, 0.12f}, kit::kColorText);

  const Color onDisc = kit::kColorAccent, offDisc{0.34f, 0.38f, 0.46f, 1};
  const Color onGlyph = kit::kColorBackdrop, offGlyph{0.80f, 0.83f, 0.88f, 1};
  auto musicOn = kit::BadgeSprite(kit::Icon::kMusicNote, onDisc, onGlyph);
  auto musicOff = kit::BadgeSprite(kit::Icon::kMusicOff, offDisc, offGlyph);
  auto soundOn = kit::BadgeSprite(kit::Icon::kVolumeUp, onDisc, onGlyph);
  auto soundOff = kit::BadgeSprite(kit::Icon::kVolumeOff, offDisc, offGlyph);
  const float row = top - 260;
  Button* music = kit::MakeSpriteButton(
      card, "Music", kit::Centered({kSwitchSize, kSwitchSize}, {-170, row}), musicOn);
  kit::MakeLabel(card, "MusicLabel", kit::Centered({300, 60}, {-170, row - 120}), "Music",
                 kit::kBodySize, kit::kColorTextMuted);
  Button* sound = kit::MakeSpriteButton(
      card, "Sound", kit::Centered({kSwitchSize, kSwitchSize}, {170, row}), soundOn);
  kit::MakeLabel(card, "SoundLabel", kit::Centered({300, 60}, {170, row - 120}), "Sound",
                 kit::kBodySize, kit::kColorTextMuted);

  kit::MakePanel(card, "Divider", kit::Centered({820, 3}, {0, row - 190}), {1, 1, 1, 0.10f}, 0);
  kit::MakeLabel(card, "BackgroundsTitle", kit::Centered({820, 70}, {0, row - 250}), "Background",
                 kit::kBodySize, kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleLeft);
  // One row of background tiles that scrolls sideways when they outnumber
  // the card's width (four fit).
  SceneObject* strip =
      kit::MakeRect(card, "BackgroundScroll",
                    kit::Centered({kSettingsCard.x - 60, kBackgroundCell.y + 24}, {0, row - 380}));
  SceneObject* tiles = kit::MakeRect(
      strip, "PanelBackgrounds", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {kSettingsCard.x - 60, 0}});
  GridLayout* grid = AddGrid(tiles, kBackgroundCell, kBackgroundSpacing, TextAnchor::MiddleLeft);
  grid->constraint = GridLayout::Constraint::FixedRowCount;
  grid->constraintCount = 1;
  grid->padding = {10, 10, 0, 0};
  grid->fitWidth = true;
  auto* view = strip->AddComponent<ScrollView>();
  view->content = tiles->GetComponent<RectTransform>();
  view->horizontal = true;
  view->vertical = false;

  auto* ui = canvas->AddComponent<UI_Levels>();
  ui->PanelSetting = panel;
  ui->PanelBackgrounds = tiles;
  ui->PrefabBackground = BackgroundTile();
  ui->ImgBack = background;
  ui->CloseSetting = close;
  ui->Music = music;
  ui->Sound = sound;
  ui->MusicOn = musicOn;
  ui->MusicOff = musicOff;
  ui->SoundOn = soundOn;
  ui->SoundOff = soundOff;
  return ui;
}

}  // namespace

void BuildLevelsScreen(Scene& scene) {
  SceneObject* canvas = kit::MakeCanvas(scene, "Canvas", 0);
  kit::MakePanel(canvas, "Backdrop", kit::Fill(), kit::kColorBackdrop, 0);
  // The 4:3 background covers any screen from 9:20 portrait to 4:1
  // landscape (canvas sides stay within 2880 x 2160 units), centred.
  Image* background = kit::MakeImage(canvas, "Background", kit::Centered({2880, 2160}), nullptr);
  background->raycastTarget = false;
  kit::MakePanel(canvas, "Veil", kit::Fill(), {0.02f, 0.03f, 0.06f, 0.22f}, 0)->raycastTarget =
      false;

  // The level grid scrolls under the title bar.
  SceneObject* scroll = kit::MakeRect(canvas, "Scroll", kit::Inset(0, 0, 0, kit::kBarHeight));
  SceneObject* grid = kit::MakeRect(scroll, "Grid", kit::TopStrip(kLevelCell.y));
  GridLayout* layout = AddGrid(grid, kLevelCell, kLevelSpacing, TextAnchor::UpperCenter);
  layout->padding = {kLevelSpacing, kLevelSpacing, 40, 64};
  layout->fitHeight = true;
  auto* view = scroll->AddComponent<ScrollView>();
  view->content = grid->GetComponent<RectTransform>();

  Button* open = BuildTopBar(canvas);
  // "Continue": the game in progress left last, left of the code button.
  Button* go = kit::MakeTextButton(
      canvas->Find("TopBar"), "Continue",
      kit::Anchored({1, 0.5f}, {-168 - 16 - kit::kTouchTarget - 16 - 170, 0},
                    {340, kit::kTouchTarget}),
                          "Continue", kit::kColorAccent, {0.08f, 0.09f, 0.12f, 1});
  auto* resume = go->gameObject().AddComponent<ContinueGame>();
  resume->GoButton = go;
  if (SceneObject* label = go->gameObject().Find("Label"))
    resume->Label = label->GetComponent<Text>();
  resume->GameNameLevel = kGameScene;
  if (SceneObject* title = canvas->Find("TopBar/Title")) resume->Title = title->GetComponent<Text>();

  Complexities* difficulty = BuildDifficulty(canvas);
  UI_Levels* ui = BuildSettings(canvas, background);
  ui->OpenSetting = open;
  AddPicture* own = BuildOwnPictures(canvas);
  RenamePicture* rename = BuildRename(canvas);
  SceneObject* openCode = canvas->Find("TopBar/OpenCode");
  PlayCode* code = BuildPlayCode(canvas, openCode ? openCode->GetComponent<Button>() : nullptr);
  // Last in the canvas, so it is drawn over everything.
  difficulty->load = kit::MakeLoading(canvas, "Loading");
  resume->load = difficulty->load;
  code->load = difficulty->load;

  auto* levels = canvas->AddComponent<Levels>();
  levels->ParentPanel = grid;
  levels->ObjLevel = LevelTile();
  levels->PanelComplexitis = &difficulty->gameObject();
  levels->ObjAdd = AddTile();
  levels->ObjDaily = DailyTilePrefab();
  levels->load = difficulty->load;
  levels->Adder = own;
  levels->Renamer = rename;
  own->LevelGrid = levels;
}

// A still picture: no button and no script is added, so moving on to the menu is not decided here.
// The parts are made back to front, gradient, glow, piece and then the texts.
void BuildLogoScreen(Scene& scene) {
  SceneObject* canvas = kit::MakeCanvas(scene, "LogoCanvas", 0);
  kit::MakeImage(canvas, "Backdrop", kit::Fill(),
                 kit::GradientSprite({0.04f, 0.05f, 0.09f, 1}, {0.12f, 0.16f, 0.24f, 1}));
  Image* glow = kit::MakeImage(canvas, "Glow", kit::Centered({1100, 1100}, {0, 80}),
                               kit::GlowSprite(), {1.0f, 0.702f, 0.231f, 0.16f});
  glow->raycastTarget = false;
  // The piece spans 300 down to 0 around the screen's middle and the title's box begins at 0, so
  // they meet without overlapping. The glow is centred at 80, between the two, to light both.
  kit::MakeIcon(canvas, "Piece", kit::Centered({300, 300}, {0, 150}), kit::Icon::kExtension,
                kit::kColorAccent);
  kit::MakeLabel(canvas, "Title", kit::Centered({1000, 180}, {0, -90}), "Snapfit", 156,
                 kit::kColorText, kit::FontWeight::Bold);
  kit::MakeLabel(canvas, "Tagline", kit::Centered({1000, 70}, {0, -210}), "Jigsaw puzzles",
                 kit::kBodySize, kit::kColorTextMuted);
}

}  // namespace snapfit
