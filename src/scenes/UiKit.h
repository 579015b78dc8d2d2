#pragma once
// UiKit: the shared look of Snapfit's screens and the helpers that build
// them, so the menu, the game screen and the start-up screen match.
//
// How to use it (in a scene set-up, after the scene's objects exist):
//
//   SceneObject* canvas = kit::MakeCanvas(scene, "Canvas", /*sortingOrder=*/0);
//   Image* bar = kit::MakePanel(canvas, "TopBar", kit::TopStrip(kit::kBarHeight),
//                               kit::kColorBar, /*radius=*/0);
//   kit::MakeLabel(&bar->gameObject(), "Title", kit::Fill(), "Pictures", kit::kTitleSize,
//                  kit::kColorText, kit::FontWeight::Bold, TextAnchor::MiddleCenter);
//   Button* gear = kit::MakeIconButton(&bar->gameObject(), "OpenSetting", kit::Anchored({1, 0.5f},
//   {-72, 0},
//                                      {96, 96}), kit::Icon::kSettings);
//   gear->onClick.AddListener(...);   // screens wire it in Start as usual
//
// Placement: every builder takes a `kit::Place` (anchors, pivot, offsets in
// canvas units of the reference scaler, see kReferenceWidth/Height). Use the
// shorthands Fill(), Inset(), TopStrip(), BottomStrip(), Centered(), Anchored().
//
// Icons are glyphs of the bundled Material Icons font. MakeIcon draws one as
// an icon-mode Text (crisp at any size). Where a screen swaps the picture of
// a control's own image (the music and sound switches), use sprites:
// `kit::IconSprite(code)` is the white glyph, `kit::BadgeSprite(code, disc,
// glyph)` the glyph on a coloured disc; their names are the icon's name
// ("music_note"), which the UI dump shows. `kit::IconCode("pause")` reads
// assets/fonts/icons.json; the kit::Icon constants are the code points.
//
// Rounded shapes: panels, cards and buttons are sliced images
// (Image::SetRounded), so their corners keep their radius at any size;
// `kit::CircleSprite()` is a white disc, `kit::FrameCornersSprite()` the
// corners outside a rounded rectangle (lay it over a picture, tinted the
// colour behind the picture, to round the picture's corners).
//
// Scene loads: kit::MakeLoading(canvas) builds the LOADING indicator (last in
// the canvas, so it covers the screen); hide it at start, show it before
// Settings::LoadingLevel and hand it SetPrc.
//
// Every builder makes a child object of `parent` with a RectTransform and the
// named component, and returns the component (or the object). Nothing here
// wires handlers: screens attach them when first active, as every control is
// wired (remove all handlers, then add one).
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/TextAnchor.h"

namespace snapfit {

class Scene;
class SceneObject;
class Sprite;
class Button;
class Image;
class Text;
class TextField;
class Toggle;
class LOADING;
class LastingNotice;

namespace kit {

// ---- Reference resolution: layouts are written for a 1080 x 1920 portrait
// phone; the canvas scaler matches width and height alike (0.5), so a
// 1920 x 1080 landscape screen is 1920 x 1080 canvas units: the same sizes,
// more room across.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

// ---- Sizes (reference pixels).
inline constexpr float kBarHeight = 168;       // title bars
inline constexpr float kTitleSize = 64;        // title text
inline constexpr float kHeadingSize = 52;      // card headings
inline constexpr float kBodySize = 40;         // plain labels
inline constexpr float kSmallSize = 32;        // captions
// The smallest side of anything a finger presses: 144 units are 48 CSS
// pixels (9 mm) on a 360 x 640 phone, the smallest screen the layouts are
// made for; larger screens show them larger.
inline constexpr float kTouchTarget = 144;
inline constexpr float kCardRadius = 36;       // card corners
inline constexpr float kTileRadius = 28;       // tile corners
inline constexpr float kGap = 32;              // space between elements

// ---- Colours: a deep blue-grey night with a warm amber accent.
inline constexpr Color kColorBackdrop{0.082f, 0.106f, 0.157f, 1};   // behind everything
inline constexpr Color kColorBar{0.063f, 0.082f, 0.125f, 0.92f};    // title bars
inline constexpr Color kColorCard{0.137f, 0.169f, 0.235f, 0.97f};   // panels and cards
inline constexpr Color kColorTile{0.196f, 0.235f, 0.314f, 1};       // tiles on a card
inline constexpr Color kColorFrame{1, 1, 1, 0.92f};                 // picture frames
inline constexpr Color kColorAccent{1.0f, 0.702f, 0.231f, 1};       // amber: stars, marks
inline constexpr Color kColorAccentDark{0.851f, 0.51f, 0.106f, 1};  // pressed accent
inline constexpr Color kColorButton{0.239f, 0.459f, 0.894f, 1};     // primary buttons
inline constexpr Color kColorText{0.96f, 0.97f, 0.99f, 1};          // text on dark
inline constexpr Color kColorTextMuted{0.66f, 0.71f, 0.80f, 1};     // captions
inline constexpr Color kColorStarOff{1, 1, 1, 0.55f};               // outline stars
inline constexpr Color kColorDim{0.0f, 0.0f, 0.0f, 0.62f};          // overlay behind a card
inline constexpr Color kColorShadow{0.0f, 0.0f, 0.0f, 0.35f};       // soft drop shadows

// ---- Fonts (absolute paths inside the bundled assets).
enum class FontWeight { Regular, Bold };
std::string FontPath(FontWeight weight = FontWeight::Regular);
std::string IconFontPath();

// ---- Material Icons code points.
namespace Icon {
inline constexpr char32_t kPause = 0xE034;
inline constexpr char32_t kPlay = 0xE037;
inline constexpr char32_t kReplay = 0xE042;
inline constexpr char32_t kHome = 0xE88A;
inline constexpr char32_t kSkipNext = 0xE044;
inline constexpr char32_t kMusicNote = 0xE405;
inline constexpr char32_t kMusicOff = 0xE440;
inline constexpr char32_t kVolumeUp = 0xE050;
inline constexpr char32_t kVolumeOff = 0xE04F;
inline constexpr char32_t kPanTool = 0xE925;
inline constexpr char32_t kOpenWith = 0xE89F;
inline constexpr char32_t kSettings = 0xE8B8;
inline constexpr char32_t kSave = 0xE161;
inline constexpr char32_t kStar = 0xE838;
inline constexpr char32_t kStarBorder = 0xE83A;
inline constexpr char32_t kClose = 0xE5CD;
inline constexpr char32_t kArrowBack = 0xE5C4;
inline constexpr char32_t kHelp = 0xE887;
inline constexpr char32_t kCheckCircle = 0xE86C;
inline constexpr char32_t kRotate = 0xE41A;     // "rotate_right"
inline constexpr char32_t kExtension = 0xE87B;  // a puzzle piece
inline constexpr char32_t kAdd = 0xE145;
inline constexpr char32_t kRemove = 0xE15B;
inline constexpr char32_t kDelete = 0xE872;
inline constexpr char32_t kAddPhoto = 0xE439;  // "add_a_photo"
inline constexpr char32_t kUndo = 0xE166;
inline constexpr char32_t kVisibility = 0xE8F4;   // an eye
inline constexpr char32_t kBorderOuter = 0xE22F;  // a square's outline
inline constexpr char32_t kZoomOutMap = 0xE56B;   // four arrows to the corners
inline constexpr char32_t kCloudOff = 0xE2C1;     // "cloud_off": not on this device yet
inline constexpr char32_t kTouchApp = 0xE913;     // "touch_app": a finger pressing
inline constexpr char32_t kEdit = 0xE3C9;         // "edit": a pencil
inline constexpr char32_t kShare = 0xE80D;
inline constexpr char32_t kPaste = 0xE14F;  // "content_paste": a clipboard
inline constexpr char32_t kToday = 0xE8DF;  // "today": a calendar page
}  // namespace Icon

// The code point of a named icon from assets/fonts/icons.json; 0 (logged)
// when the name is not listed or the file cannot be read.
char32_t IconCode(std::string_view name);
// The icon's name in icons.json for a code point ("" when not listed).
std::string IconName(char32_t code);
// The short word shown in an icon's place when the icon font cannot be read
// ("Pause", "Next"; the icons.json name for an icon of no kit constant).
std::string IconLabel(char32_t code);
// The icon font could be read; without it MakeIcon shows IconLabel words.
bool IconFontUsable();

// ---- Generated sprites (cached per argument set, main thread only).
// A white glyph of the icon font, `px` pixels high, centred in a square of
// `px` * 4 / 3 pixels. Named after the icon ("pause"), or "icon_XXXX" when
// not listed. A glyph missing from the font is logged and gives a blank square.
std::shared_ptr<Sprite> IconSprite(char32_t code, int px = 96);
// The glyph in `glyph` colour on a `disc` coloured disc of `px` pixels
// (the glyph is half as high), named like IconSprite.
std::shared_ptr<Sprite> BadgeSprite(char32_t code, Color disc, Color glyph, int px = 160);
// A white disc.
std::shared_ptr<Sprite> CircleSprite(int px = 128);
// A soft white glow: opaque in the centre, fading to clear at the rim.
std::shared_ptr<Sprite> GlowSprite(int px = 256);
// White where a rounded rectangle is not: the four corners outside quarter
// circles of Image::kRoundedRadius pixels, transparent elsewhere. Draw it
// sliced (SetRounded) over a picture, tinted the colour around the picture.
std::shared_ptr<Sprite> FrameCornersSprite();
// The outline of a rounded rectangle, `stroke` pixels wide, with corners of
// Image::kRoundedRadius pixels (selection rings); draw it with SetSliced.
std::shared_ptr<Sprite> RingSprite(int stroke = 8);
// A vertical gradient from `bottom` to `top` (shades under captions).
std::shared_ptr<Sprite> GradientSprite(Color bottom, Color top);
// Draws `sprite` (made with Image::kRoundedRadius corners, as the rounded,
// corner and ring sprites are) nine-sliced with corners of `radius` canvas units.
void SetSliced(Image* image, std::shared_ptr<Sprite> sprite, float radius);

// ---- Placement of a rectangle in its parent (reference pixels).
struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offsetMin;  // lower-left corner relative to anchorMin
  Vec2 offsetMax;  // upper-right corner relative to anchorMax
};
// The whole parent.
Place Fill();
// The whole parent less `margin` on every side.
Place Inset(float margin);
Place Inset(float left, float bottom, float right, float top);
// A full-width strip of `height` along the top / bottom edge.
Place TopStrip(float height);
Place BottomStrip(float height);
// A `size` rectangle centred on the parent's centre, moved by `offset`.
Place Centered(Vec2 size, Vec2 offset = {});
// A `size` rectangle whose centre sits `offset` away from the anchor point
// `anchor` of the parent (0..1 in x and y).
Place Anchored(Vec2 anchor, Vec2 offset, Vec2 size);

// Applies `place` to the object's RectTransform (adding one if missing).
void SetPlace(SceneObject* obj, const Place& place);

// ---- Builders.
// A screen-space canvas with the reference scaler, drawn at `sortingOrder`.
SceneObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder);
// An empty rectangle (a container, an overlay root).
SceneObject* MakeRect(SceneObject* parent, const std::string& name, const Place& place);
// A plain image; `sprite` null draws a solid rectangle.
Image* MakeImage(SceneObject* parent, const std::string& name, const Place& place,
                 std::shared_ptr<Sprite> sprite, Color color = Color::White());
// A rounded (radius > 0) or square (radius 0) coloured panel.
Image* MakePanel(SceneObject* parent, const std::string& name, const Place& place, Color color,
                 float radius = kCardRadius);
// A one-line text field named "Field" on `parent`: a dark box with the
// text aligned left and its blinking caret.
TextField* MakeTextField(SceneObject* parent, const Place& place);
// A card: a soft shadow and a rounded panel on top; returns the panel image
// (its object is the card's content root).
Image* MakeCard(SceneObject* parent, const std::string& name, const Place& place,
                Color color = kColorCard, float radius = kCardRadius);
// A card placed by the screen's orientation (SetPlaces), its shadow with it.
Image* MakeCard(SceneObject* parent, const std::string& name, const Place& portrait,
                const Place& landscape);
// A text in the Inter font.
Text* MakeLabel(SceneObject* parent, const std::string& name, const Place& place,
                const std::string& text, float size, Color color = kColorText,
                FontWeight weight = FontWeight::Regular,
                TextAnchor align = TextAnchor::MiddleCenter);
// An icon: an icon-mode Text of the Material Icons font, the glyph as high
// as the rectangle's smaller side, centred.
Text* MakeIcon(SceneObject* parent, const std::string& name, const Place& place, char32_t icon,
               Color color = kColorText);
// A round button: its own Image is a disc of `background` (the graphic the
// button tints when pressed), with a child "Icon" (MakeIcon) on it.
Button* MakeIconButton(SceneObject* parent, const std::string& name, const Place& place,
                       char32_t icon, Color background = kColorButton,
                       Color iconColor = kColorText);
// A round button drawn smaller than it is pressed: `place` is the press
// area (at least kTouchTarget each way), clear; the disc of `disc` units
// in its centre (the child "Disc", the graphic the button tints) carries the
// "Icon". For a control that must not cover what it sits on.
Button* MakeSmallIconButton(SceneObject* parent, const std::string& name, const Place& place,
                            float disc, char32_t icon, Color background, Color iconColor);
// Places `obj` at `portrait` on screens taller than wide (and square ones)
// and at `landscape` on wider ones, following a turned screen.
void SetPlaces(SceneObject* obj, const Place& portrait, const Place& landscape);
// A button whose own Image shows `sprite` (kept in proportion), for controls
// whose picture a screen swaps (e.g. BadgeSprite on and off states).
Button* MakeSpriteButton(SceneObject* parent, const std::string& name, const Place& place,
                         std::shared_ptr<Sprite> sprite);
// A rounded text button (e.g. "Back").
Button* MakeTextButton(SceneObject* parent, const std::string& name, const Place& place,
                       const std::string& text, Color background = kColorButton,
                       Color textColor = kColorText);
// A labelled on/off switch filling `place`: `label` on the left, a pill
// track with a knob on the right. Its Toggle's checkmark is the child "On"
// (the accent track with the knob on the right), shown while on.
Toggle* MakeSwitch(SceneObject* parent, const std::string& name, const Place& place,
                   const std::string& label, char32_t icon = 0);

// A lasting notice filling `place`: a dark rounded panel with an amber edge
// and the text, `size` units high, wrapped and centred in it; hidden until
// its Show. Neither takes presses, so what it lies over stays playable.
LastingNotice* MakeNotice(SceneObject* parent, const std::string& name, const Place& place,
                          float size = kSmallSize);

// The progress indicator of a scene load, over the whole of `parent`: a dark
// cover, four puzzle-piece segments (the LOADING images L1..L4, lit by its
// SetPrc) and the caption "Loading". The object is `name`; show it right
// before Settings::LoadingLevel and pass its SetPrc as the callback.
LOADING* MakeLoading(SceneObject* parent, const std::string& name = "Loading");

}  // namespace kit
}  // namespace snapfit
