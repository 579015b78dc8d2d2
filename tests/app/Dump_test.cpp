// The state dump built in-process: objects of every loaded scene with their
// class names, prefs, log, registered sections.
#include "app/Dump.h"

#include <gtest/gtest.h>

#include "platform/core/DumpSections.h"
#include "platform/core/Engine.h"
#include "platform/storage/Prefs.h"

namespace snapfit {
namespace {

class DumpProbe final : public Component {};

namespace inner {
// Sits one namespace deeper than the other probes, so a name that kept any qualifier would differ
// from the expected "NestedProbe".
class NestedProbe final : public Component {};
}  // namespace inner
template <typename T>
class TemplateProbe final : public Component {};

class DumpTest : public ::testing::Test {
 protected:
  // The preference store and the section registry are reached globally, not through the fixture's
  // engine, so entries left there could show up in a later test's dump. This also runs when an
  // ASSERT ends a test early.
  void TearDown() override {
    Prefs::Global().DeleteKey("dump_test_key");
    UnregisterDumpSection("probe");
  }
  // GoogleTest builds a new fixture for each test, so the frame and time checks count only that
  // test's own steps.
  Engine engine;
};

TEST_F(DumpTest, ListsEveryObjectOfEveryLoadedSceneWithItsClassNames) {
  engine.RegisterScene("Menu", {[](Scene& scene) {
                         SceneObject* panel = scene.CreateObject("Panel");
                         scene.CreateObject("Button", panel)->AddComponent<DumpProbe>();
                         panel->AddComponent<inner::NestedProbe>();
                         panel->AddComponent<DumpProbe>();
                         scene.CreateObject("Hidden")->SetActive(false);
                       }});
  SceneObject* kept = engine.CreateObject("Kept");
  kept->AddComponent<DumpProbe>();
  // Must come before LoadScene, or the object would go with the scene it was created in.
  engine.DontDestroyOnLoad(kept);
  engine.LoadScene("Menu");
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);

  const nlohmann::json dump = BuildDump(engine);
  EXPECT_EQ(dump["scene"], "Menu");
  EXPECT_EQ(dump["frame"], 2);
  EXPECT_NEAR(dump["time"].get<double>(), 2.0 / 60, 1e-9);
  // JSON arrays compare in order, so this also fixes the sequence: Button precedes Hidden although
  // created later than Panel, and Kept comes last although created first.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"path": "Panel", "active": true, "components": ["NestedProbe", "DumpProbe"]},
    {"path": "Panel/Button", "active": true, "components": ["DumpProbe"]},
    {"path": "Hidden", "active": false, "components": []},
    {"path": "Kept", "active": true, "components": ["DumpProbe"]}
  ])");
  EXPECT_EQ(dump["objects"], expected) << dump["objects"].dump(2);
}

TEST_F(DumpTest, CarriesPrefsLogAndRegisteredSections) {
  Prefs::Global().SetInt("dump_test_key", -7);
  Log::Error("dump test error line");
  RegisterDumpSection("probe", [] { return nlohmann::json{{"n", 1}}; });
  RegisterDumpSection("probe", [] { return nlohmann::json{{"n", 2}}; });  // replaces

  const nlohmann::json dump = BuildDump(engine);
  EXPECT_EQ(dump["prefs"]["dump_test_key"], -7);
  // Stops the test here on an empty log, because back() on an empty array is undefined.
  ASSERT_FALSE(dump["log"].empty());
  EXPECT_EQ(dump["log"].back(),
            (nlohmann::json{{"level", "error"}, {"text", "dump test error line"}}));
  EXPECT_EQ(dump["probe"], (nlohmann::json{{"n", 2}}));
  EXPECT_TRUE(dump["camera"].is_null());  // no camera in this engine
}

TEST(ComponentClassNameTest, DropsTheNamespacesAndTemplateArguments) {
  DumpProbe plain;
  inner::NestedProbe nested;
  // The argument has its own "::", so cutting at the last one before dropping the arguments would
  // leave "NestedProbe>" instead of "TemplateProbe".
  TemplateProbe<inner::NestedProbe> templated;
  EXPECT_EQ(ComponentClassName(plain), "DumpProbe");
  EXPECT_EQ(ComponentClassName(nested), "NestedProbe");
  EXPECT_EQ(ComponentClassName(templated), "TemplateProbe");
}

}  // namespace
}  // namespace snapfit
