#include "scenes/GameScreen.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "game/UI_Aids.h"
#include "game/UI_GAME.h"
#include "game/UI_Trays.h"
#include "menus/PanelBackground.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/LastingNotice.h"
#include "platform/ui/OrientationPlacement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "scenes/UiKit.h"
#include "settings/LOADING.h"
#include "settings/SaveNotice.h"

namespace snapfit {
namespace {

using kit::Place;

// Canvas orders: the screen's controls, the pause card over them, the
// settings panel over the pause card (the gear opens it in every state), the
// loading indicator over everything.
constexpr int kScreenOrder = 10;
constexpr int kPauseOrder = 20;
constexpr int kSettingOrder = 25;
constexpr int kLoadingOrder = 30;

// The background draws in a sorting layer below every piece.
constexpr int kBackgroundLayer = std::numeric_limits<int>::min();
// The picture is dimmed a little so the pieces stand out.
constexpr Color kBackgroundTint{0.78f, 0.80f, 0.84f, 1};

// Every control is a fingertip (kit::kTouchTarget) high.
constexpr float kPillHeight = kit::kTouchTarget;
constexpr float kBarButton = kit::kTouchTarget;
constexpr float kRound = kit::kTouchTarget;  // round buttons on the cards
// The top bar's shade reaches a little below its buttons.
constexpr float kTopBarHeight = kit::kBarHeight + 40;
// The pause card's dim: lighter than the other panels', so the finished
// picture shows through; the same over the top bar's strip.
constexpr Color kPauseDim{0, 0, 0, 0.4f};

// ---- The background picture behind the board.
//
// The UI draws over the world, so the background is drawn as a world sprite
// in the lowest sorting layer, scaled every frame to cover the camera's view
// (the camera zooms, the board pans), centred on the view. It shows the
// sprite of the ImgBack image, which UI_GAME sets; the image's own object
// sits outside every canvas, so the UI does not draw it a second time.
void CollectBackground(const Ref<Image>& imgBack, CameraView& view, std::vector<DrawItem>& world) {
  const Image* img = imgBack.get();
  if (!img || !img->sprite || !img->sprite->texture() || !img->gameObject().activeInHierarchy())
    return;
  const Sprite& sprite = *img->sprite;
  const Sprite::Bounds b = sprite.bounds();
  const Vec2 size = b.size();
  if (size.x <= 0 || size.y <= 0 || view.height <= 0) return;
  const float visibleH = 2 * view.size;
  const float visibleW = visibleH * float(view.width) / float(view.height);
  const float s = std::max(visibleW / size.x, visibleH / size.y);
  DrawItem item;
  item.sprite = &sprite;
  item.color = img->color;
  item.scale = {s, s, 1};
  const Vec2 centre = b.center() * s;
  item.position = {view.position.x - centre.x, view.position.y - centre.y, 0};
  item.layer = kBackgroundLayer;
  world.push_back(item);
}

// ---- Small builders in the kit's look.

// A pill button with an icon on the left of its label.
// A pill button with an icon and a label, centred together.
// Centres the icon and the "Label" child of `obj` together, the icon on the left.
void CentreIconAndLabel(SceneObject* obj, char32_t icon) {
  constexpr float kIcon = 60, kGapToText = 16;
  float textW = 0;
  if (SceneObject* text = obj->Find("Label")) {
    if (Text* t = text->GetComponent<Text>()) textW = t->PreferredSize().x;
    const float left = -(kIcon + kGapToText + textW) / 2;
    kit::SetPlace(
        text, kit::Centered({textW + 8, kPillHeight}, {left + kIcon + kGapToText + textW / 2, 0}));
    kit::MakeIcon(obj, "Icon", kit::Centered({kIcon, kIcon}, {left + kIcon / 2, 0}), icon);
  }
}

Button* MakePill(SceneObject* parent, const std::string& name, const Place& place, char32_t icon,
                 const std::string& label, Color background = kit::kColorTile) {
  Button* b = kit::MakeTextButton(parent, name, place, label, background);
  CentreIconAndLabel(&b->gameObject(), icon);
  return b;
}

// A second face of a pill button, drawn instead of its own icon and label
// while shown: a child `name` holding its own icon and label.
SceneObject* AddPillFace(Button* pill, const std::string& name, char32_t icon,
                         const std::string& label) {
  SceneObject* face = kit::MakeRect(&pill->gameObject(), name, kit::Fill());
  kit::MakeLabel(face, "Label", kit::Fill(), label, kit::kBodySize, kit::kColorText,
                 kit::FontWeight::Bold, TextAnchor::MiddleCenter);
  CentreIconAndLabel(face, icon);
  return face;
}

// A round icon button with a caption under it (the caption is the button's
// child, so it shows and hides with it).
Button* MakeRoundButton(SceneObject* parent, const std::string& name, Vec2 centre, char32_t icon,
                        const std::string& caption) {
  Button* b = kit::MakeIconButton(parent, name, kit::Centered({kRound, kRound}, centre), icon,
                                  kit::kColorTile);
  kit::MakeLabel(&b->gameObject(), "Caption", kit::Anchored({0.5f, 0}, {0, -40}, {240, 48}),
                 caption, kit::kSmallSize, kit::kColorTextMuted);
  return b;
}

// A full-screen (or `place`) dimming overlay that keeps presses from the
// controls under it.
SceneObject* MakeOverlay(SceneObject* parent, const std::string& name, const Place& place) {
  Image* dim = kit::MakeImage(parent, name, place, nullptr, kit::kColorDim);
  dim->raycastTarget = true;
  return &dim->gameObject();
}

Text* MakeWrapped(SceneObject* parent, const std::string& name, const Place& place,
                  const std::string& text, float size, Color color = kit::kColorText) {
  Text* t = kit::MakeLabel(parent, name, place, text, size, color, kit::FontWeight::Regular,
                           TextAnchor::MiddleLeft);
  t->wrap = true;
  return t;
}

// ---- One background tile: the picture with rounded corners, pressed as a
// whole, and the "Yes" mark of the chosen background.
PrefabRef BackgroundTilePrefab() {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = "Background";
  prefab->build = [](SceneObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    rt->sizeDelta = {360, 240};
    auto* image = root.AddComponent<Image>();
    auto* button = root.AddComponent<Button>();
    button->targetGraphic = image;
    // Rounds the picture's corners in the card's colour.
    Image* corners =
        kit::MakeImage(&root, "Corners", kit::Fill(), kit::FrameCornersSprite(), kit::kColorCard);
    corners->SetRounded(kit::kTileRadius);
    corners->sprite = kit::FrameCornersSprite();
    corners->raycastTarget = false;
    SceneObject* yes = kit::MakeRect(&root, "Yes", kit::Fill());
    Image* shade = kit::MakePanel(yes, "Shade", kit::BottomStrip(64), {0, 0, 0, 0.45f}, 0);
    shade->raycastTarget = false;
    Image* disc = kit::MakeImage(yes, "Mark", kit::Anchored({1, 1}, {-44, -44}, {72, 72}),
                                 kit::CircleSprite(), kit::kColorAccent);
    disc->raycastTarget = false;
    kit::MakeIcon(&disc->gameObject(), "Check", kit::Centered({52, 52}), kit::Icon::kCheckCircle,
                  kit::kColorBackdrop);
    Text* chosen = kit::MakeLabel(yes, "Chosen", kit::BottomStrip(64), "Chosen", kit::kSmallSize,
                                  kit::kColorText, kit::FontWeight::Bold);
    chosen->raycastTarget = false;
    auto* tile = root.AddComponent<PanelBackground>();
    tile->button = button;
    tile->image = image;
    tile->Yes = yes;
  };
  return prefab;
}

// ---- The parts of the screen.

struct TopBar {
  SceneObject* root = nullptr;
  SceneObject* dim = nullptr;
  SceneObject* helpDim = nullptr;
  Button* pause = nullptr;
  Button* move = nullptr;
  Button* openSetting = nullptr;
};

TopBar BuildTopBar(SceneObject* canvas) {
  TopBar bar;
  Image* shade = kit::MakeImage(canvas, "TopBar", kit::TopStrip(kTopBarHeight),
                                kit::GradientSprite({0, 0, 0, 0}, {0.04f, 0.05f, 0.08f, 0.75f}));
  shade->raycastTarget = false;
  SceneObject* obj = &shade->gameObject();
  bar.root = obj;
  // The pause card's dim over the bar's strip, drawn before the bar's
  // buttons (its first child): what lies under the bar dims with the rest
  // of the screen, the buttons keep their own looks. Shown with the card.
  Image* dim = kit::MakeImage(obj, "Dim", kit::Fill(), nullptr, kPauseDim);
  dim->raycastTarget = false;
  bar.dim = &dim->gameObject();
  bar.dim->SetActive(false);
  // The help's darker dim over the strip, shown with the help panel below it.
  Image* helpDim = kit::MakeImage(obj, "HelpDim", kit::Fill(), nullptr, kit::kColorDim);
  helpDim->raycastTarget = false;
  bar.helpDim = &helpDim->gameObject();
  bar.helpDim->SetActive(false);
  const Vec2 size{kBarButton, kBarButton};
  bar.pause = kit::MakeIconButton(obj, "Pause", kit::Anchored({0, 0.5f}, {104, 20}, size),
                                  kit::Icon::kPause);
  bar.openSetting =
      kit::MakeIconButton(obj, "OpenSetting", kit::Anchored({1, 0.5f}, {-104, 20}, size),
                          kit::Icon::kSettings, kit::kColorTile);
  bar.move =
      kit::MakeSpriteButton(obj, "BMove", kit::Anchored({1, 0.5f}, {-276, 20}, size), nullptr);
  return bar;
}

// The play aids: a row of round buttons with captions along the bottom and
// the progress counter in the middle of the top bar. Five buttons of 144
// units (the fifth, "Trays", is BuildTrays'), 170 apart, take 824 units: they
// fit the narrowest canvas (a 412 x 915 phone is 967 units across).
void BuildAids(SceneObject* canvas, SceneObject* topBar, UI_Aids& aids) {
  constexpr float kAidBarHeight = 250;
  Image* shade = kit::MakeImage(canvas, "AidBar", kit::BottomStrip(kAidBarHeight),
                                kit::GradientSprite({0.04f, 0.05f, 0.08f, 0.75f}, {0, 0, 0, 0}));
  shade->raycastTarget = false;
  SceneObject* bar = &shade->gameObject();
  struct AidButton {
    const char* name;
    char32_t icon;
    const char* caption;
    Ref<Button>* slot;
  };
  const AidButton buttons[] = {
      {"Undo", kit::Icon::kUndo, "Undo", &aids.Undo},
      {"Preview", kit::Icon::kVisibility, "Preview", &aids.Preview},
      {"Edges", kit::Icon::kBorderOuter, "Edges", &aids.Edges},
      {"Find", kit::Icon::kZoomOutMap, "Find", &aids.Find},
  };
  float x = -340;
  for (const AidButton& b : buttons) {
    Button* button = kit::MakeIconButton(
        bar, b.name, kit::Anchored({0.5f, 0}, {x, 150}, {kRound, kRound}), b.icon, kit::kColorTile);
    kit::MakeLabel(&button->gameObject(), "Caption", kit::Anchored({0.5f, 0}, {0, -36}, {170, 44}),
                   b.caption, kit::kSmallSize, kit::kColorTextMuted);
    *b.slot = button;
    x += 170;
  }
  aids.AidBar = bar;
  aids.PreviewOff = kit::kColorTile;
  aids.PreviewOn = kit::kColorAccent;
  aids.TopInset = kTopBarHeight;
  aids.BottomInset = kAidBarHeight;
  // Between the pause button (left) and the move and settings buttons (right).
  aids.Progress =
      kit::MakeLabel(topBar, "Progress", kit::Anchored({0.5f, 0.5f}, {0, 20}, {360, 80}), "0 / 0",
                     kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold);
}

// The sorting trays: "Trays" at the right end of the aid bar opens the
// strip. In portrait the strip lies across the screen just above the aid bar
// (its tabs, "Edges in" and "Sort" in a row under the pieces); in landscape
// it stands at the right side, clear of the aid buttons in the middle (the
// tabs above the pieces, the two actions below them). Every control is a
// fingertip wide. The board draws the strip's back and pieces; these are its
// controls and the rectangles the board reads.
void BuildTrays(SceneObject* canvas, SceneObject* aidBar, UI_Trays& trays) {
  constexpr float kAidBarHeight = 250, kRow = 150, kStripHigh = 400, kStripWide = 600;
  Button* toggle =
      kit::MakeIconButton(aidBar, "Trays", kit::Anchored({0.5f, 0}, {340, 150}, {kRound, kRound}),
                          kit::Icon::kExtension, kit::kColorTile);
  kit::MakeLabel(&toggle->gameObject(), "Caption", kit::Anchored({0.5f, 0}, {0, -36}, {170, 44}),
                 "Trays", kit::kSmallSize, kit::kColorTextMuted);
  trays.Toggle = toggle;
  trays.ToggleOff = kit::kColorTile;
  trays.ToggleOn = kit::kColorAccent;

  auto place = [](Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    Place p;
    p.anchorMin = aMin;
    p.anchorMax = aMax;
    p.offsetMin = oMin;
    p.offsetMax = oMax;
    return p;
  };
  SceneObject* area = kit::MakeRect(canvas, "TrayArea", kit::Fill());
  kit::SetPlaces(area, place({0, 0}, {1, 0}, {0, kAidBarHeight}, {0, kAidBarHeight + kStripHigh}),
                 place({1, 0}, {1, 1}, {-kStripWide, kAidBarHeight}, {0, -kTopBarHeight}));
  SceneObject* slots = kit::MakeRect(area, "TraySlots", kit::Fill());
  kit::SetPlaces(slots, place({0, 0}, {1, 1}, {0, kRow + 6}, {0, 0}),
                 place({0, 0}, {1, 1}, {0, kRow}, {0, -kRow}));
  // Portrait: one row, the four tabs from the left 150 units apart, the two
  // actions (170 wide, in the caption size) from the right; it fits the
  // narrowest canvas (967 units). Landscape: the tabs across the top, the
  // actions across the bottom.
  const Vec2 size{kRound, kRound};
  for (int t = 0; t < Trays::kCount; ++t) {
    const std::string name = "Tab" + std::to_string(t + 1);
    const Place portrait = kit::Anchored({0, 0}, {80.0f + 150 * float(t), 75}, size);
    Button* tab = kit::MakeTextButton(area, name, portrait, std::to_string(t + 1),
                                      Trays::ColourOf(t), kit::kColorText);
    kit::SetPlaces(&tab->gameObject(), portrait,
                   kit::Anchored({0, 1}, {75.0f + 150 * float(t), -75}, size));
    trays.Tabs[size_t(t)] = tab;
    Text* label = tab->gameObject().GetComponentInChildren<Text>();
    if (label) label->fontSize = kit::kSmallSize;
    trays.TabLabels[size_t(t)] = label;
  }
  struct Action {
    const char* name;
    const char* text;
    Ref<Button>* slot;
    float portraitX, landscapeX;
  };
  const Action actions[] = {{"EdgesIn", "Edges in", &trays.EdgesIn, -272, 150},
                            {"Sort", "Sort", &trays.Sort, -92, 450}};
  for (const Action& a : actions) {
    const Vec2 wide{170, kRound};
    Button* b = kit::MakeTextButton(area, a.name, kit::Anchored({1, 0}, {a.portraitX, 75}, wide),
                                    a.text, kit::kColorTile, kit::kColorText);
    kit::SetPlaces(&b->gameObject(), kit::Anchored({1, 0}, {a.portraitX, 75}, wide),
                   kit::Anchored({0, 0}, {a.landscapeX, 75}, {280, kRound}));
    if (Text* label = b->gameObject().GetComponentInChildren<Text>())
      label->fontSize = kit::kSmallSize;
    *a.slot = b;
  }
  trays.Area = area;

  // The naming panel: a dim cover (it takes every press meanwhile) with a
  // card just below the top bar, clear of a phone's keyboard: the title, the
  // field, a hint, Cancel and Save.
  Image* dim = kit::MakeImage(canvas, "PanelTrayName", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* panel = &dim->gameObject();
  constexpr Vec2 kCard{900, 560};
  const Place portrait = kit::Anchored({0.5f, 1}, {0, -kTopBarHeight - 40 - kCard.y / 2}, kCard);
  const Place landscape = kit::Anchored({0.5f, 1}, {0, -40 - kCard.y / 2}, kCard);
  SceneObject* card = &kit::MakeCard(panel, "Card", portrait, landscape)->gameObject();
  trays.NameTitle = kit::MakeLabel(card, "Title", kit::Anchored({0.5f, 1}, {0, -80}, {800, 80}),
                                   "Name tray", kit::kHeadingSize, kit::kColorText,
                                   kit::FontWeight::Bold);
  trays.NameField = kit::MakeTextField(card, kit::Anchored({0.5f, 1}, {0, -210}, {800, 128}));
  kit::MakeLabel(card, "Hint", kit::Anchored({0.5f, 1}, {0, -314}, {800, 56}),
                 "Up to " + std::to_string(Trays::kNameMax) + " letters; empty shows its number.",
                 kit::kSmallSize, kit::kColorTextMuted);
  trays.CancelName = kit::MakeTextButton(
      card, "CancelName", kit::Anchored({0.5f, 0}, {-200, 100}, {340, kit::kTouchTarget}),
      "Cancel", {1, 1, 1, 0.12f});
  trays.SaveName = kit::MakeTextButton(
      card, "SaveName", kit::Anchored({0.5f, 0}, {200, 100}, {340, kit::kTouchTarget}), "Save");
  trays.NamePanel = panel;
}

void BuildHelp(SceneObject* canvas, UI_GAME& ui) {
  // Below the top bar, so the bar's buttons can still be pressed (and refuse).
  SceneObject* panel = MakeOverlay(canvas, "PanelHelp", kit::Inset(0, 0, 0, kTopBarHeight));
  // 840 units high: it fits a landscape screen (1080 units) below the bar.
  Image* card = kit::MakeCard(panel, "Card", kit::Centered({960, 840}));
  SceneObject* c = &card->gameObject();
  Image* badge = kit::MakeImage(c, "Badge", kit::Anchored({0.5f, 1}, {0, -100}, {120, 120}),
                                kit::CircleSprite(), kit::kColorAccent);
  badge->raycastTarget = false;
  kit::MakeIcon(&badge->gameObject(), "Icon", kit::Centered({76, 76}), kit::Icon::kExtension,
                kit::kColorBackdrop);
  kit::MakeLabel(c, "Title", kit::Anchored({0.5f, 1}, {0, -208}, {840, 76}), "How to play",
                 kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold);

  struct Row {
    const char* name;
    char32_t icon;
    const char* text;
  };
  const Row rows[] = {
      {"Drag", kit::Icon::kTouchApp,
       "Drag a piece to its neighbour: it snaps on. Joined pieces move together."},
      {"Rotate", kit::Icon::kRotate,
       "Turned pieces? Double-tap a loose piece to give it a quarter turn."},
      {"Move", kit::Icon::kPanTool,
       "Tap the hand to move and zoom the board; tap it again to move pieces."},
  };
  float y = -310;
  for (const Row& row : rows) {
    SceneObject* r = kit::MakeRect(c, row.name, kit::Anchored({0.5f, 1}, {0, y}, {840, 120}));
    Image* disc = kit::MakeImage(r, "Disc", kit::Anchored({0, 0.5f}, {52, 0}, {96, 96}),
                                 kit::CircleSprite(), kit::kColorTile);
    disc->raycastTarget = false;
    kit::MakeIcon(&disc->gameObject(), "Icon", kit::Centered({56, 56}), row.icon);
    MakeWrapped(r, "Text", kit::Inset(128, 0, 0, 0), row.text, 38);
    y -= 135;
  }
  Button* close =
      kit::MakeTextButton(c, "CloseHelp", kit::Anchored({0.5f, 0}, {0, 100}, {480, kPillHeight}),
                          "Let's play", kit::kColorButton);
  ui.PanelHelp = panel;
  ui.CloseHelp = close;
}

void BuildSettings(SceneObject* canvas, UI_GAME& ui) {
  SceneObject* panel = MakeOverlay(canvas, "PanelSetting", kit::Fill());
  // A canvas of its own, so the panel lies over the pause card too.
  const Canvas* screen = canvas->GetComponent<Canvas>();
  auto* own = panel->AddComponent<Canvas>();
  own->sortingOrder = kSettingOrder;
  own->scaleMode = screen->scaleMode;
  own->referenceResolution = screen->referenceResolution;
  own->matchWidthOrHeight = screen->matchWidthOrHeight;
  Image* card = kit::MakeCard(panel, "Card", kit::Centered({880, 780}));
  SceneObject* c = &card->gameObject();
  kit::MakeIcon(c, "Icon", kit::Anchored({0, 1}, {96, -96}, {64, 64}), kit::Icon::kSettings,
                kit::kColorTextMuted);
  kit::MakeLabel(c, "Title", kit::Anchored({0, 1}, {420, -96}, {520, 80}), "Background",
                 kit::kHeadingSize, kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleLeft);
  Button* close =
      kit::MakeIconButton(c, "CloseSetting", kit::Anchored({1, 1}, {-96, -96}, {kRound, kRound}),
                          kit::Icon::kClose, kit::kColorTile);
  SceneObject* grid = kit::MakeRect(c, "PanelBackgrounds", kit::Inset(60, 60, 60, 190));
  auto* layout = grid->AddComponent<GridLayout>();
  layout->cellSize = {360, 240};
  layout->spacing = {40, 40};
  layout->constraint = GridLayout::Constraint::FixedColumnCount;
  layout->constraintCount = 2;
  layout->childAlignment = TextAnchor::UpperCenter;
  ui.PanelSetting = panel;
  ui.PanelBackgrounds = grid;
  ui.PrefabBackground = BackgroundTilePrefab();
  ui.CloseSetting = close;
}

// The switches' two faces, drawn once and kept by the kit: the music and
// the sound on and off; the move mode off (the hand tool, waiting to be
// picked) and on (the board moves, amber).
struct Badges {
  std::shared_ptr<Sprite> musicOn, musicOff, soundOn, soundOff, moveNot, moveYes;
};

Badges MakeBadges() {
  const Color disc = kit::kColorTile;
  return {kit::BadgeSprite(kit::Icon::kMusicNote, disc, kit::kColorText),
          kit::BadgeSprite(kit::Icon::kMusicOff, disc, kit::kColorTextMuted),
          kit::BadgeSprite(kit::Icon::kVolumeUp, disc, kit::kColorText),
          kit::BadgeSprite(kit::Icon::kVolumeOff, disc, kit::kColorTextMuted),
          kit::BadgeSprite(kit::Icon::kPanTool, disc, kit::kColorText),
          kit::BadgeSprite(kit::Icon::kOpenWith, kit::kColorAccent, kit::kColorBackdrop)};
}

void BuildPause(Scene& scene, UI_GAME& ui, const Badges& badges) {
  SceneObject* canvasObj = kit::MakeCanvas(scene, "UI_PAUSE", kPauseOrder);
  // It stops below the top bar, so the bar's buttons can still be pressed:
  // the gear opens the settings, Pause and the move switch refuse. The bar's
  // own strip is dimmed by the bar's Dim, under its buttons.
  MakeOverlay(canvasObj, "Dim", kit::Inset(0, 0, 0, kTopBarHeight))->GetComponent<Image>()->color =
      kPauseDim;
  // A sheet at the bottom in portrait, at the right in landscape (below the
  // top bar), so the finished picture stays in view beside it.
  constexpr float kW = 960, kH = 640;
  const Place below = kit::Anchored({0.5f, 0}, {0, 32 + kH / 2}, {kW, kH});
  const Place beside = kit::Anchored({1, 0.5f}, {-32 - kW / 2, -kTopBarHeight / 2}, {kW, kH});
  Image* card = kit::MakeCard(canvasObj, "Card", below);
  SceneObject* c = &card->gameObject();
  // The card and its shadow (a sibling a little larger and lower) move together.
  auto place = [](SceneObject* obj, const Place& portrait, const Place& landscape, Vec2 grow0,
                  Vec2 grow1) {
    auto* p = obj->AddComponent<OrientationPlacement>();
    p->portrait = {portrait.anchorMin, portrait.anchorMax, portrait.pivot,
                   portrait.offsetMin + grow0, portrait.offsetMax + grow1};
    p->landscape = {landscape.anchorMin, landscape.anchorMax, landscape.pivot,
                    landscape.offsetMin + grow0, landscape.offsetMax + grow1};
    return p;
  };
  ui.EndCard = place(c, below, beside, {0, 0}, {0, 0});
  if (SceneObject* shadow = canvasObj->Find("CardShadow"))
    place(shadow, below, beside, {-6, -18}, {6, -4});

  // Rows, as heights of their centres above the card's centre: the end
  // card's heading, its two score lines (with room above and below them on
  // the smallest phones) and the primary button; the paused card's heading
  // sits in the middle of the space the score leaves free; the bottom row.
  constexpr float kHeadingY = 264, kScoreY = 154, kPrimaryY = 8, kRowY = -168;
  constexpr float kPausedY = (kHeadingY + kScoreY) / 2;
  constexpr Vec2 kPrimary{860, kPillHeight};
  // A place above the primary button, in the button's own rectangle.
  auto abovePrimary = [&](Vec2 centre, Vec2 size) {
    return kit::Anchored({0.5f, 1}, {centre.x, centre.y - kPrimaryY - kPrimary.y / 2}, size);
  };

  // Resume and Next take the same place: the first is the paused card's, the
  // second the end-of-level card's. Each carries its icon and heading (as
  // children, so they show and hide with it).
  Button* resume = MakePill(c, "Resume", kit::Centered(kPrimary, {0, kPrimaryY}), kit::Icon::kPlay,
                            "Resume", kit::kColorButton);
  SceneObject* r = &resume->gameObject();
  kit::MakeIcon(r, "Badge", abovePrimary({-360, kPausedY}, {88, 88}), kit::Icon::kPause,
                kit::kColorTextMuted);
  kit::MakeLabel(r, "Heading", abovePrimary({80, kPausedY}, {720, 84}), "Paused", kit::kTitleSize,
                 kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleLeft);

  // Next has two faces: on to the next picture, or back to the pictures
  // when the last picture at the last difficulty is done.
  Button* next = MakePill(c, "Next", kit::Centered(kPrimary, {0, kPrimaryY}), kit::Icon::kSkipNext,
                          "Next picture", kit::kColorButton);
  SceneObject* n = &next->gameObject();
  SceneObject* forward = kit::MakeRect(n, "Forward", kit::Fill());
  for (const char* part : {"Label", "Icon"})
    if (SceneObject* o = n->Find(part)) o->SetParent(forward, /*keepWorld=*/false);
  SceneObject* toMenu = AddPillFace(next, "ToMenu", kit::Icon::kHome, "Back to the pictures");
  toMenu->SetActive(false);
  ui.NextForward = forward;
  ui.NextToMenu = toMenu;
  kit::MakeIcon(n, "Star", abovePrimary({-360, kHeadingY}, {96, 96}), kit::Icon::kStar,
                kit::kColorAccent);
  ui.EndHeading =
      kit::MakeLabel(n, "Heading", abovePrimary({80, kHeadingY}, {720, 84}), "Well done!",
                     kit::kTitleSize, kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleLeft);
  // The time and moves of the game and the bests of the picture at its size.
  Text* score = kit::MakeLabel(n, "Score", abovePrimary({0, kScoreY}, {860, 110}), "",
                               kit::kBodySize, kit::kColorTextMuted, kit::FontWeight::Regular,
                               TextAnchor::MiddleCenter);

  // The bottom row: Restart and Back always; the two switches while playing,
  // the export at the end, in the same place.
  Button* restart = MakeRoundButton(c, "Restart", {-330, kRowY}, kit::Icon::kReplay, "Restart");
  Button* back = MakeRoundButton(c, "Back", {-130, kRowY}, kit::Icon::kHome, "Levels");
  ui.MusicOn = badges.musicOn;
  ui.MusicOff = badges.musicOff;
  ui.SoundOn = badges.soundOn;
  ui.SoundOff = badges.soundOff;
  Button* music =
      kit::MakeSpriteButton(c, "Music", kit::Centered({kRound, kRound}, {130, kRowY}), ui.MusicOn);
  kit::MakeLabel(&music->gameObject(), "Caption", kit::Anchored({0.5f, 0}, {0, -40}, {240, 48}),
                 "Music", kit::kSmallSize, kit::kColorTextMuted);
  Button* sound =
      kit::MakeSpriteButton(c, "Sound", kit::Centered({kRound, kRound}, {330, kRowY}), ui.SoundOn);
  kit::MakeLabel(&sound->gameObject(), "Caption", kit::Anchored({0.5f, 0}, {0, -40}, {240, 48}),
                 "Sound", kit::kSmallSize, kit::kColorTextMuted);
  Button* save = MakePill(c, "SaveTexture", kit::Centered({400, kPillHeight}, {230, kRowY}),
                          kit::Icon::kSave, "Save picture");

  // The puzzle code to pass on, in the card's top right corner.
  ui.SharePuzzle = kit::MakeIconButton(
      c, "Share", kit::Anchored({1, 1}, {-96, -96}, {kit::kTouchTarget, kit::kTouchTarget}),
      kit::Icon::kShare, {1, 1, 1, 0.12f}, kit::kColorText);
  ui.UI_PAUSE = canvasObj->GetComponent<Canvas>();
  ui.Resume = resume;
  ui.Next = next;
  ui.Restart = restart;
  ui.Back = back;
  ui.Music = music;
  ui.Sound = sound;
  ui.SaveTexture = save;
  // What became of an export: the picture and its file's name, or why it
  // failed. Two lines just above the card, where the end view leaves room.
  auto aboveCard = [](Place at) {
    constexpr float kGap = 16, kLines = 88;
    at.offsetMin.y = at.offsetMax.y + kGap;
    at.offsetMax.y = at.offsetMin.y + kLines;
    return at;
  };
  Text* exported = kit::MakeLabel(canvasObj, "ExportMessage", aboveCard(below), "", kit::kSmallSize,
                                  kit::kColorText, kit::FontWeight::Bold);
  exported->wrap = true;
  kit::SetPlaces(&exported->gameObject(), aboveCard(below), aboveCard(beside));
  exported->gameObject().SetActive(false);
  ui.ExportMessage = exported;
  ui.Score = score;

  // Restart asks first when there is a game to lose: a card over the paused one.
  Image* dim = kit::MakeImage(canvasObj, "PanelRestart", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* panel = &dim->gameObject();
  SceneObject* ask = &kit::MakeCard(panel, "Card", kit::Centered({900, 460}))->gameObject();
  ui.RestartText = kit::MakeLabel(ask, "Text", kit::Anchored({0.5f, 1}, {0, -150}, {800, 200}), "",
                                  kit::kBodySize, kit::kColorText);
  ui.RestartText->wrap = true;
  ui.ConfirmRestart = kit::MakeTextButton(
      ask, "ConfirmRestart", kit::Anchored({0.5f, 0}, {-200, 100}, {340, kit::kTouchTarget}),
      "Start again", {0.78f, 0.24f, 0.24f, 1});
  ui.KeepPlaying = kit::MakeTextButton(
      ask, "KeepPlaying", kit::Anchored({0.5f, 0}, {200, 100}, {340, kit::kTouchTarget}), "Keep it",
      {1, 1, 1, 0.12f});
  ui.PanelRestart = panel;
  panel->SetActive(false);
}

void BuildLoading(Scene& scene, UI_GAME& ui) {
  SceneObject* canvasObj = kit::MakeCanvas(scene, "LoadingCanvas", kLoadingOrder);
  Image* backdrop = kit::MakeImage(canvasObj, "LOADING", kit::Fill(), nullptr, kit::kColorDim);
  SceneObject* obj = &backdrop->gameObject();
  Image* card = kit::MakeCard(obj, "Card", kit::Centered({520, 240}));
  SceneObject* c = &card->gameObject();
  kit::MakeLabel(c, "Label", kit::Anchored({0.5f, 1}, {0, -70}, {440, 70}), "Loading",
                 kit::kBodySize, kit::kColorTextMuted, kit::FontWeight::Bold);
  auto* loading = obj->AddComponent<LOADING>();
  Ref<Image>* segments[] = {&loading->L1, &loading->L2, &loading->L3, &loading->L4};
  for (int i = 0; i < 4; ++i) {
    const Place place = kit::Anchored({0.5f, 0}, {-135.0f + 90.0f * float(i), 80}, {56, 56});
    // A faint dot under each segment, so the four places show before they light up.
    Image* track = kit::MakeImage(c, "Track" + std::to_string(i + 1), place, kit::CircleSprite(),
                                  {1, 1, 1, 0.14f});
    track->raycastTarget = false;
    Image* dot = kit::MakeImage(c, "L" + std::to_string(i + 1), place, kit::CircleSprite(),
                                kit::kColorAccent);
    dot->raycastTarget = false;
    *segments[i] = dot;
  }
  ui.load = loading;
}

}  // namespace

void MakeGameScreenSprites() { MakeBadges(); }

void BuildGameScreen(Scene& scene) {
  // The background picture (drawn behind the board, see CollectBackground).
  SceneObject* back = scene.CreateObject("Background");
  Image* imgBack = back->AddComponent<Image>();
  imgBack->color = kBackgroundTint;
  imgBack->raycastTarget = false;
  RegisterDrawCollector("game_background",
                        [ref = Ref<Image>(imgBack)](CameraView& view, std::vector<DrawItem>& world,
                                                    std::vector<ScreenItem>&) {
                          CollectBackground(ref, view, world);
                        });

  SceneObject* canvas = kit::MakeCanvas(scene, "GameCanvas", kScreenOrder);
  auto* ui = canvas->AddComponent<UI_GAME>();
  ui->ImgBack = imgBack;
  ui->NameLevelBack = "Levels";
  ui->NameLevelMenu = "Levels";

  const TopBar bar = BuildTopBar(canvas);
  ui->Pause = bar.pause;
  ui->BMove = bar.move;
  ui->BarDim = bar.dim;
  ui->BarHelpDim = bar.helpDim;
  ui->OpenSetting = bar.openSetting;
  ui->ImgMove = bar.move->gameObject().GetComponent<Image>();
  const Badges badges = MakeBadges();
  ui->MoveNOT = badges.moveNot;
  ui->MoveYES = badges.moveYes;
  if (Image* img = ui->ImgMove.get()) img->sprite = ui->MoveNOT;

  // Under the help and settings panels, which cover it while open.
  BuildAids(canvas, bar.root, *canvas->AddComponent<UI_Aids>());
  BuildTrays(canvas, scene.Find("GameCanvas/AidBar"), *canvas->AddComponent<UI_Trays>());
  // Just below the top bar, over the board and no control (the panels
  // below cover it while open): while saving fails it says so.
  // Across the screen with a margin in portrait, 960 units wide in landscape.
  constexpr float kNoticeHigh = 112, kNoticeMargin = 40, kNoticeTop = kTopBarHeight + 12;
  const Place across{{0, 1},
                     {1, 1},
                     {0.5f, 1},
                     {kNoticeMargin, -kNoticeTop - kNoticeHigh},
                     {-kNoticeMargin, -kNoticeTop}};
  const Place centred =
      kit::Anchored({0.5f, 1}, {0, -kNoticeTop - kNoticeHigh / 2}, {960, kNoticeHigh});
  LastingNotice* notice = kit::MakeNotice(canvas, "SaveNotice", across);
  kit::SetPlaces(&notice->gameObject(), across, centred);
  canvas->AddComponent<SaveNotice>()->Notice = notice;

  BuildHelp(canvas, *ui);
  BuildSettings(canvas, *ui);
  BuildPause(scene, *ui, badges);
  BuildLoading(scene, *ui);
}

}  // namespace snapfit
