// The game's own text field: it asks the platform for text while editing,
// shows what is typed with a blinking caret after the character before it
// (or nothing of it where the platform shows the text), and ends with Enter
// or Escape.
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/input/TextInput.h"

namespace snapfit {
namespace {

using K = TextInputEvent::Kind;
// Built from the source folder, so the font is found whatever folder the tests run in.
const std::string kFont = std::string(SNAPFIT_SOURCE_DIR) + "/assets/fonts/Inter-Regular.otf";

class TextFieldTest : public uitest::UiTest {
 protected:
  // Builds a field by hand: a box with a label set 30 units in from its left side and a caret
  // beside it, both children of the box.
  TextFieldTest() {
    SceneObject* box = MakeRect("Field", canvas, 100, 500, 800, 120);
    SceneObject* labelObj = MakeRect("Label", box, 30, 0, 740, 120);
    label = labelObj->AddComponent<Text>();
    // A real font is needed, as the caret tests measure its letters and another test relies on a
    // character it lacks.
    label->font = kFont;
    label->fontSize = 40;
    label->wrap = false;
    SceneObject* caretObj = engine.activeScene().CreateObject("Caret", box);
    auto* rt = caretObj->AddComponent<RectTransform>();
    // Anchor and pivot lie on the left edge, so the caret's x is its distance from the box's left
    // side. That is why it reads 30 at the label's start.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
    rt->sizeDelta = {4, 60};
    caret = caretObj->AddComponent<Image>();
    caretObj->SetActive(false);
    field = box->AddComponent<TextField>();
    // Both are set before the first Step, so no frame runs the field without them.
    field->Label = label;
    field->Caret = caret;
    field->onAccept.AddListener([this](const std::string& t) { accepted.push_back(t); });
    field->onCancel.AddListener([this] { ++cancels; });
    Step();
  }
  ~TextFieldTest() override {
    // TextInput is shared by all tests, so an open request or a driver left behind would reach the
    // next one; its field might then show no text.
    TextInput::Stop();
    TextInput::SetDriver({});
  }
  float CaretX() { return caret->gameObject().GetComponent<RectTransform>()->anchoredPosition.x; }
  bool CaretShown() { return caret->gameObject().activeSelf(); }

  Text* label = nullptr;
  Image* caret = nullptr;
  TextField* field = nullptr;
  std::vector<std::string> accepted;
  int cancels = 0;
};

TEST_F(TextFieldTest, ShowsTheTypedTextWithACaretAfterIt) {
  field->Begin("Dog", 40);
  ASSERT_TRUE(TextInput::active());
  EXPECT_EQ(TextInput::request().text, "Dog");
  const Rect asked = TextInput::request().screen;
  // The area asked for is the whole box, 800 wide, not the label's 740.
  EXPECT_EQ(asked.width, 800);
  EXPECT_EQ(asked.height, 120);
  Step();
  EXPECT_EQ(label->text, "Dog");
  EXPECT_TRUE(CaretShown());
  const float afterDog = CaretX();
  // The bound is the 30 inset plus one font size of 40, loose enough not to depend on the exact
  // letter widths.
  EXPECT_GT(afterDog, 30 + 40) << "the caret stands after three letters of 40 units";

  TextInput::Push({K::Insert, "gy"});
  Step();
  EXPECT_EQ(label->text, "Doggy");
  EXPECT_GT(CaretX(), afterDog);
  TextInput::Push({K::Home});
  Step();
  EXPECT_FLOAT_EQ(CaretX(), 30) << "at the start the caret stands at the label's left edge";

  // It blinks while nothing is typed.
  int shown = 0;
  // Counts the frames with the caret shown. Between 21 and 39 of 60 means about half, without
  // fixing where in the blink the count begins.
  for (int i = 0; i < 60; ++i) {
    Step();
    shown += CaretShown();
  }
  EXPECT_GT(shown, 20);
  EXPECT_LT(shown, 40);
}

TEST_F(TextFieldTest, EnterAcceptsTheTextAndStopsAsking) {
  field->Begin("", 40);
  // All four events are pushed before a single Step, so the field must stop at the Accept within
  // one frame's events.
  TextInput::Push({K::Insert, "Beach"});
  TextInput::Push({K::Backspace});
  TextInput::Push({K::Accept});
  TextInput::Push({K::Insert, "after"});  // after the accept: not taken
  Step();
  // Comparing the whole list also proves that the listener ran exactly once.
  EXPECT_EQ(accepted, (std::vector<std::string>{"Beac"}));
  EXPECT_FALSE(field->editing());
  EXPECT_FALSE(TextInput::active());
  EXPECT_FALSE(CaretShown());
  EXPECT_EQ(label->text, "Beac");
}

TEST_F(TextFieldTest, EscapeCancels) {
  field->Begin("Cat", 40);
  TextInput::Push({K::Insert, "s"});
  TextInput::Push({K::Cancel});
  Step();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(accepted.empty());
  EXPECT_FALSE(TextInput::active());
}

TEST_F(TextFieldTest, CharactersItsFontLacksAreNotTaken) {
  field->Begin("", 40);
  TextInput::Push({K::Insert, "Caf\xC3\xA9 \xE6\xBC\xA2"});  // "Café 漢": Inter has no 漢
  Step();
  // The test sets no filter of its own: the field refuses by its font. The space before the
  // refused character stays.
  EXPECT_EQ(field->text(), "Caf\xC3\xA9 ");
  EXPECT_TRUE(field->edit().refusedSome());
}

TEST_F(TextFieldTest, WhereThePlatformShowsTheTextTheFieldShowsNone) {
  // Set before Begin, so the editing starts under it. The callbacks do nothing; the final true
  // marks a platform that shows the text itself.
  TextInput::SetDriver({[](const TextInput::Request&) {}, [] {}, {}, true});
  field->Begin("Dog", 40);
  TextInput::Push({K::Replace, "Doggo", 5});
  Step();
  EXPECT_EQ(label->text, "");
  EXPECT_FALSE(CaretShown());
  // Only the display is off: the field still follows the platform's text, ready for the accept.
  EXPECT_EQ(field->text(), "Doggo");
  TextInput::Push({K::Accept});
  Step();
  EXPECT_EQ(accepted, (std::vector<std::string>{"Doggo"}));
  EXPECT_EQ(label->text, "Doggo") << "once the platform's field is gone the text shows here";
}

TEST_F(TextFieldTest, AFieldThatEndsStopsAsking) {
  field->Begin("Dog", 40);
  // The field goes in the middle of editing, with neither accept nor cancel, and must still end
  // its request. The field pointer must not be used after this.
  engine.Destroy(&field->gameObject());
  Step();
  EXPECT_FALSE(TextInput::active());
}

}  // namespace
}  // namespace snapfit
