// The UI dump: every element with its kind, state and screen rectangle, and
// a tap at the centre of a dumped rectangle reaching that control.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace snapfit::uitest {
namespace {

// Linear scan that returns the first entry whose path matches, or null. The pointer refers into
// `dump`, so the dump must outlive it.
const nlohmann::json* Find(const nlohmann::json& dump, const std::string& path) {
  for (const auto& e : dump)
    if (e["path"] == path) return &e;
  return nullptr;
}

class UiDumpTest : public UiTest {};

TEST_F(UiDumpTest, ListsElementsWithScreenRects) {
  // Set before the dump, since rectangles are expected in pixels: sqrt(540/1080 * 960/1920) = 0.5.
  Screen::SetSize(540, 960);  // canvas scale 0.5
  int clicks = 0;
  Button* play = MakeButton("Play", canvas, 100, 200, 300, 100, &clicks);
  auto sprite = Sprite::Create(Texture::Create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
  sprite->name = "play_arrow";
  play->gameObject().GetComponent<Image>()->sprite = sprite;
  auto* label = engine.activeScene().CreateObject("Label", &play->gameObject());
  label->AddComponent<Text>()->text = "Go";
  SceneObject* rotate = MakeRect("Rotate", canvas, 500, 200, 100, 100);
  rotate->AddComponent<Toggle>()->SetIsOn(true);
  SceneObject* panel = MakeRect("Panel", canvas, 0, 1000, 1080, 400);
  MakeRect("Star", panel, 0, 0, 50, 50)->AddComponent<Image>();
  // Hiding the parent makes Star inactive too, yet its entry must stay in the dump.
  panel->SetActive(false);

  const nlohmann::json dump = DumpUi();
  struct Want {
    std::string path, kind;
    bool active, interactable;
    // Left, bottom, right and top edges, not a width and height. Play spans 100..400 by 200..300
    // canvas units, so halving gives {50, 100, 200, 150}.
    std::vector<float> rect;
  };
  const Want wants[] = {
      {"Canvas", "canvas", true, false, {0, 0, 540, 960}},
      {"Canvas/Play", "button", true, true, {50, 100, 200, 150}},
      {"Canvas/Play/Label", "text", true, false, {50, 100, 200, 150}},
      {"Canvas/Rotate", "toggle", true, true, {250, 100, 300, 150}},
      {"Canvas/Panel/Star", "image", false, false, {0, 500, 25, 525}},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.path);
    const nlohmann::json* e = Find(dump, w.path);
    // Stops the test here, as the checks below dereference the entry.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((*e)["kind"], w.kind);
    EXPECT_EQ((*e)["active"], w.active);
    EXPECT_EQ((*e)["interactable"], w.interactable);
    EXPECT_EQ((*e)["rect"].get<std::vector<float>>(), w.rect);
  }
  // The caption sits on the child Label, but the button's own entry must report it.
  EXPECT_EQ((*Find(dump, "Canvas/Play"))["text"], "Go");
  EXPECT_EQ((*Find(dump, "Canvas/Play"))["sprite"], "play_arrow");
  EXPECT_EQ((*Find(dump, "Canvas/Rotate"))["value"], true);
  EXPECT_TRUE((*Find(dump, "Canvas/Play"))["value"].is_null());
  EXPECT_EQ(Find(dump, "Game"), nullptr);  // not UI

  // A script taps the centre of the dumped rectangle.
  const auto r = (*Find(dump, "Canvas/Play"))["rect"].get<std::vector<float>>();
  // The centre is (125, 125) in pixels. Taken as canvas units it would miss the button, whose
  // lower edge is at 200.
  Click(Pointer::Touch, {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace snapfit::uitest
