// Text drawn as glyph quads from the font atlas, aligned in its rectangle
// at the screen's pixel size; icon texts; word wrap; a missing font file.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "TestFolder.h"

namespace snapfit::uitest {
namespace {

const std::string kFont = std::string(SNAPFIT_SOURCE_DIR) + "/assets/fonts/Inter-Regular.otf";
const std::string kIcons =
    std::string(SNAPFIT_SOURCE_DIR) + "/assets/fonts/MaterialIcons-Regular.ttf";

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(const ScreenItem& i) {
    x0 = std::min(x0, i.x0), y0 = std::min(y0, i.y0);
    x1 = std::max(x1, i.x1), y1 = std::max(y1, i.y1);
  }
};

// True when the item's texture region holds some ink (alpha above zero).
bool HasInk(const ScreenItem& item) {
  const Texture* t = item.texture;
  if (!t || !t->appliedData()) return false;
  const int x0 = int(item.u0 * float(t->width())), x1 = int(item.u1 * float(t->width()));
  const int y0 = int(item.v0 * float(t->height())), y1 = int(item.v1 * float(t->height()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (t->appliedData()[(size_t(y) * size_t(t->width()) + size_t(x)) * 4 + 3] > 0) return true;
  return false;
}

class TextTest : public UiTest {
 protected:
  Text* MakeText(const std::string& text, const std::string& font, float x, float y, float w,
                 float h) {
    auto* t = MakeRect("Label", canvas, x, y, w, h)->AddComponent<Text>();
    t->text = text;
    t->font = font;
    t->fontSize = 80;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
  }
  std::vector<ScreenItem> Collect() {
    std::vector<ScreenItem> items;
    CollectUi(items);
    return items;
  }
};

TEST_F(TextTest, GlyphQuadsFromTheAtlasCentredInTheRect) {
  MakeText("Hello", kFont, 100, 100, 600, 200);
  const std::vector<ScreenItem> items = Collect();
  ASSERT_EQ(items.size(), 5u);  // one quad per letter
  Box box;
  for (const ScreenItem& i : items) {
    EXPECT_TRUE(HasInk(i));
    EXPECT_EQ(i.x1 - i.x0, std::round(i.x1 - i.x0));  // whole pixels: crisp glyphs
    box.Add(i);
  }
  EXPECT_NEAR((box.x0 + box.x1) / 2, 400, 4);
  EXPECT_GT(box.y0, 100);
  EXPECT_LT(box.y1, 300);
  // Capital H at 80 px stands between 0.6 and 0.8 of the em.
  const float capH = items[0].y1 - items[0].y0;
  EXPECT_GT(capH, 48);
  EXPECT_LT(capH, 64);
  // The two l's share one glyph of the atlas.
  EXPECT_EQ(items[2].texture, items[3].texture);
  EXPECT_EQ(items[2].u0, items[3].u0);
  EXPECT_EQ(items[2].v0, items[3].v0);

  // Half the screen: half the pixels, and a fresh atlas size.
  Screen::SetSize(540, 960);
  const std::vector<ScreenItem> small = Collect();
  ASSERT_EQ(small.size(), 5u);
  EXPECT_NEAR(small[0].y1 - small[0].y0, capH / 2, 1.0);
  EXPECT_TRUE(HasInk(small[0]));
}

// A text keeps the quads it laid out while nothing it is laid out from
// changes: each change must lay it out again, and its atlas must stay.
TEST_F(TextTest, AKeptLayoutFollowsEveryChangeOfTheText) {
  Text* t = MakeText("Hello", kFont, 100, 100, 600, 200);
  const std::vector<ScreenItem> first = Collect();
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(Collect().size(), 5u);  // the same again
  t->text = "Hi";
  EXPECT_EQ(Collect().size(), 2u);
  t->text = "Hello";
  t->color = {1, 0, 0, 0.5f};
  std::vector<ScreenItem> now = Collect();
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(now[0].color.g, 0);
  EXPECT_EQ(now[0].color.a, 0.5f);
  EXPECT_EQ(now[0].x0, first[0].x0);
  t->gameObject().GetComponent<RectTransform>()->anchoredPosition = {300, 100};
  now = Collect();
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(now[0].x0, first[0].x0 + 200);
  t->fontSize = 40;
  now = Collect();
  ASSERT_EQ(now.size(), 5u);
  EXPECT_LT(now[0].y1 - now[0].y0, first[0].y1 - first[0].y0);
  t->alignment = TextAnchor::UpperLeft;
  EXPECT_LT(Collect()[0].x0, now[0].x0);
  t->wrap = true;
  t->text = "one two three";
  t->gameObject().GetComponent<RectTransform>()->sizeDelta = {150, 600};
  now = Collect();
  float lowest = 1e9f, highest = -1e9f;
  for (const ScreenItem& i : now) lowest = std::min(lowest, i.y0), highest = std::max(highest, i.y0);
  EXPECT_GT(highest - lowest, 30);  // broken into lines
}

TEST_F(TextTest, AKeptLayoutDrawsFromALiveAtlas) {
  Text* t = MakeText("Hello", kFont, 100, 100, 600, 200);
  // Drawn on every frame for longer than an unused atlas is kept: its
  // glyphs stay where they were.
  // (The first round lets the atlases of other tests' sizes go.)
  for (int i = 0; i <= Font::kAtlasKeepCalls + 5; ++i) ASSERT_EQ(Collect().size(), 5u);
  const uint64_t freed = Font::freedAtlases();
  for (int i = 0; i <= Font::kAtlasKeepCalls + 5; ++i) ASSERT_EQ(Collect().size(), 5u);
  EXPECT_EQ(Font::freedAtlases(), freed);
  std::vector<ScreenItem> now = Collect();
  ASSERT_EQ(now.size(), 5u);
  EXPECT_TRUE(HasInk(now[0]));
  // Not drawn for that long, its atlas is freed; drawn again, it lays out afresh.
  t->gameObject().SetActive(false);
  for (int i = 0; i <= Font::kAtlasKeepCalls + 5; ++i) Collect();
  t->gameObject().SetActive(true);
  now = Collect();
  ASSERT_EQ(now.size(), 5u);
  Font* f = Font::Get(kFont);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(now[0].texture, f->GetGlyph(U'H', 80).texture);
  EXPECT_TRUE(HasInk(now[0]));
}

TEST_F(TextTest, AlignmentPlacesTheBlock) {
  for (TextAnchor a : {TextAnchor::UpperLeft, TextAnchor::LowerRight}) {
    SCOPED_TRACE(int(a));
    Text* t = MakeText("Hi", kFont, 100, 100, 600, 400);
    t->alignment = a;
    Box box;
    for (const ScreenItem& i : Collect()) box.Add(i);
    if (a == TextAnchor::UpperLeft) {
      EXPECT_NEAR(box.x0, 100, 10);
      EXPECT_GT(box.y1, 440);  // near the top (500)
    } else {
      EXPECT_NEAR(box.x1, 700, 10);
      EXPECT_LT(box.y0, 140);  // near the bottom (100); descender-free text
    }
    engine.Destroy(&t->gameObject());
    Step();
  }
}

TEST_F(TextTest, IconTextDrawsOneGlyph) {
  Text* t = MakeText("", kIcons, 100, 100, 120, 120);
  t->SetIcon(kIcons, 0xE034);  // "pause"
  const std::vector<ScreenItem> items = Collect();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(HasInk(items[0]));
  EXPECT_NEAR((items[0].x0 + items[0].x1) / 2, 160, 3);
  EXPECT_NEAR((items[0].y0 + items[0].y1) / 2, 160, 6);
}

TEST_F(TextTest, WrapBreaksBetweenWords) {
  Text* t = MakeText("one two three", kFont, 0, 0, 260, 600);
  auto baselines = [&] {
    std::vector<float> tops;
    for (const ScreenItem& i : Collect()) tops.push_back(i.y0);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end(),
                           [](float a, float b) { return std::fabs(a - b) < 30; }),
               tops.end());
    return tops.size();
  };
  EXPECT_EQ(baselines(), 3u);
  t->wrap = false;
  EXPECT_EQ(baselines(), 1u);
  t->text = "one\ntwo";
  EXPECT_EQ(baselines(), 2u);
}

// The browser's smaller icon font (tools/web/subset-fonts.sh) holds every
// icon the game names in fonts/icons.json, as the full font does: an icon
// added to the list without remaking the subset would show as nothing in
// the page.
TEST_F(TextTest, TheBrowsersIconFontHoldsEveryListedIcon) {
  const std::string listed =
      test::ReadPlainFile(std::string(SNAPFIT_SOURCE_DIR) + "/assets/fonts/icons.json");
  const auto icons = nlohmann::json::parse(listed, nullptr, /*allow_exceptions=*/false);
  ASSERT_TRUE(icons.is_object()) << "fonts/icons.json";
  Font* web = Font::Get(std::string(SNAPFIT_SOURCE_DIR) +
                        "/assets/web/fonts/MaterialIcons-Regular.ttf");
  Font* full = Font::Get(kIcons);
  ASSERT_NE(web, nullptr);
  ASSERT_NE(full, nullptr);
  for (const auto& [name, code] : icons.items()) {
    EXPECT_NE(full->GetGlyph(char32_t(code.get<int>()), 48).index, 0) << name;
    EXPECT_NE(web->GetGlyph(char32_t(code.get<int>()), 48).index, 0) << name << " in the subset";
  }
}

TEST_F(TextTest, MissingFontLogsOnceAndDrawsNothing) {
  Log::SetQuiet(true);
  const std::string missing = "/nonexistent/fonts/Missing.ttf";
  MakeText("Hello", missing, 0, 0, 600, 200);
  MakeText("OK", kFont, 0, 300, 600, 200);
  Step(3);
  const std::vector<ScreenItem> items = Collect();
  EXPECT_EQ(items.size(), 2u);  // only the text whose font exists
  int errors = 0;
  for (const LogEntry& e : Log::Entries())
    errors += e.level == LogLevel::Error && e.text.find(missing) != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(Font::Get(missing), nullptr);
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace snapfit::uitest
