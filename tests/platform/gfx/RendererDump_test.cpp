// The dump's "renderers" section: drawn renderers only, with their paths,
// sprite sizes, sorting and their world and screen rectangles.
#include "platform/gfx/RendererDump.h"

#include <gtest/gtest.h>

#include "platform/core/DumpSections.h"
#include "platform/core/Engine.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/SpriteRenderer.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

std::shared_ptr<Sprite> Sprite40x20() {
  return Sprite::Create(Texture::Create(40, 20), Rect{0, 0, 40, 20}, {0.5f, 0.5f}, 100.0f);
}

// The corners come as left, bottom, right, top. A wrong size ends only this helper, before the
// entries are indexed; the calling test goes on.
void ExpectRect(const nlohmann::json& got, float x0, float y0, float x1, float y1) {
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NEAR(got[0].get<float>(), x0, 1e-3f);
  EXPECT_NEAR(got[1].get<float>(), y0, 1e-3f);
  EXPECT_NEAR(got[2].get<float>(), x1, 1e-3f);
  EXPECT_NEAR(got[3].get<float>(), y1, 1e-3f);
}

TEST(RendererDump, ListsDrawnRenderersWithWorldAndScreenRectangles) {
  Engine engine;
  Screen::SetSize(200, 100);
  SceneObject* camObj = engine.CreateObject("Main Camera");
  // The size is half the view's height, so the view is 1 unit high and spreads over the 100 pixel
  // rows.
  camObj->AddComponent<Camera>()->orthographicSize = 0.5f;  // 100 pixels per unit
  camObj->transform().SetPosition({0, 0, -10});

  SceneObject* root = engine.CreateObject("Root");
  SceneObject* piece = engine.activeScene().CreateObject("Piece", root);
  piece->transform().SetPosition({0.5f, 0.2f, 0});
  auto* r = piece->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprite40x20());
  r->SetSortingLayer(2);
  r->SetSortingOrder(7);

  SceneObject* turned = engine.CreateObject("Turned");
  // A quarter turn swaps the sides: the box around the 0.4 by 0.2 sprite becomes 0.2 wide and 0.4
  // high.
  turned->transform().RotateZ(90);
  turned->AddComponent<SpriteRenderer>()->SetSprite(Sprite40x20());

  // Two ways not to be drawn, no sprite and an inactive object; neither may add an entry.
  engine.CreateObject("NoSprite")->AddComponent<SpriteRenderer>();
  SceneObject* hidden = engine.CreateObject("Hidden");
  hidden->AddComponent<SpriteRenderer>()->SetSprite(Sprite40x20());
  hidden->SetActive(false);

  const nlohmann::json dump = DumpRenderers();
  // The entries are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(dump.size(), 2u);
  const nlohmann::json& p = dump[0];
  EXPECT_EQ(p["path"], "Root/Piece");
  EXPECT_EQ(p["sprite_px"], nlohmann::json::array({40, 20}));
  EXPECT_EQ(p["layer"], 2);
  EXPECT_EQ(p["order"], 7);
  ExpectRect(p["world"], 0.3f, 0.1f, 0.7f, 0.3f);
  // Left edge: 100 + 0.3 * 100 = 130; bottom edge: 50 + 0.1 * 100 = 60.
  ExpectRect(p["screen"], 130, 60, 170, 80);  // origin bottom left, centre (100, 50)
  const nlohmann::json& t = dump[1];
  EXPECT_EQ(t["path"], "Turned");
  ExpectRect(t["world"], -0.1f, -0.2f, 0.1f, 0.2f);
  ExpectRect(t["screen"], 90, 30, 110, 70);
}

TEST(RendererDump, RegistersTheRenderersSection) {
  // The engine has no renderers, so the section's function must give an empty array rather than
  // null.
  Engine engine;
  RegisterRendererDump();
  bool found = false;
  for (auto& [name, fn] : DumpSectionList())
    if (name == "renderers") found = fn() == nlohmann::json::array();
  EXPECT_TRUE(found);
  // Taken out by name, so that the section does not stay registered for later tests in the same
  // process.
  UnregisterDumpSection("renderers");
}

}  // namespace
}  // namespace snapfit
