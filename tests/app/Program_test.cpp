// The real program end to end: headless runs with a dump, scripts, bad
// options, the SDL window, and quitting by signal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "ProgramRunner.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/storage/ImageCodec.h"

namespace snapfit {
namespace {

using apptest::ChildProgram;
using apptest::ExitStatus;
using apptest::RunProgram;
using nlohmann::json;
using test::ReadPlainFile;
using test::TestFolder;
using test::WritePlainFile;

constexpr double kFrame = 1.0 / 60;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(apptest::ProgramPath().empty()) << "SNAPFIT_BIN names no program";
    ASSERT_FALSE(dir.path().empty());
  }

  // Runs to the end and expects exit code 0; the output is shown on failure.
  void RunAndExpectSuccess(const std::vector<std::string>& args,
                           const std::map<std::string, std::optional<std::string>>& env = {}) {
    const ExitStatus status = RunProgram(args, dir / "output.txt", env);
    EXPECT_TRUE(status.exited) << "signal " << status.signal << "\n" << Output();
    EXPECT_EQ(status.code, 0) << Output();
  }

  json ReadJson(const std::string& path) {
    const std::string text = ReadPlainFile(path);
    EXPECT_FALSE(text.empty()) << path << " missing\n" << Output();
    return json::parse(text, nullptr, /*allow_exceptions=*/false);
  }

  std::string Output() { return ReadPlainFile(dir / "output.txt"); }

  TestFolder dir;
};

TEST_F(ProgramTest, HeadlessRunWritesDumpWithEveryKey) {
  RunAndExpectSuccess(
      {"--headless", "--data-dir", dir / "data", "--seconds", "3", "--dump", dir / "out.json"});
  const json dump = ReadJson(dir / "out.json");
  ASSERT_TRUE(dump.is_object());
  for (const char* key :
       {"scene", "time", "frame", "prefs", "objects", "ads", "log", "screen", "camera"})
    EXPECT_TRUE(dump.contains(key)) << key;
  EXPECT_EQ(dump["frame"], 180);
  EXPECT_NEAR(dump["time"].get<double>(), 3.0, 1e-6);
  EXPECT_TRUE(dump["prefs"].is_object());
  EXPECT_TRUE(dump["ads"]["init"].is_number_integer());
  EXPECT_TRUE(dump["ads"]["show"].is_number_integer());
  EXPECT_EQ(dump["screen"]["width"], 540);
  EXPECT_EQ(dump["screen"]["height"], 960);
  for (const json& obj : dump["objects"]) {
    EXPECT_TRUE(obj["path"].is_string());
    EXPECT_TRUE(obj["active"].is_boolean());
    EXPECT_TRUE(obj["components"].is_array());
  }
  ASSERT_FALSE(dump["log"].empty());
  for (const json& entry : dump["log"]) {
    EXPECT_TRUE(entry["level"] == "info" || entry["level"] == "error") << entry;
    EXPECT_TRUE(entry["text"].is_string());
  }
  EXPECT_FALSE(ReadPlainFile(dir / "data/snapfit.log").empty()) << "no log file in the data folder";
}

// The start-up screen opens the menu after about 2 s on a fresh install, and
// the settings write their default switches, which reach prefs.xml.
TEST_F(ProgramTest, FreshInstallEndsInLevelsWithDefaultSwitches) {
  RunAndExpectSuccess(
      {"--headless", "--data-dir", dir / "data", "--seconds", "3", "--dump", dir / "out.json"});
  const json dump = ReadJson(dir / "out.json");
  EXPECT_EQ(dump["scene"], "Levels");
  EXPECT_EQ(dump["prefs"]["music"], 1);
  EXPECT_EQ(dump["prefs"]["sound"], 1);
  EXPECT_EQ(dump["prefs"]["rate"], 0);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((dir / "data/prefs.xml").c_str())) << "prefs.xml missing or damaged";
  auto stored = [&](const char* key) {
    return doc.child("map").find_child_by_attribute("int", "name", key).attribute("value");
  };
  EXPECT_STREQ(stored("music").value(), "1");
  EXPECT_STREQ(stored("sound").value(), "1");
  EXPECT_STREQ(stored("rate").value(), "0");
}

TEST_F(ProgramTest, ScriptTimesDumpsScreenshotsAndQuit) {
  WritePlainFile(dir / "script.txt",
                 "# a scripted run\n"
                 "0.5 dump " +
                     dir / "mid.json" +
                     "\n"
                     "0.5 screenshot " +
                     dir / "mid.png" +
                     "\n"
                     "1 jump 3 4\n"
                     "2 quit\n"
                     "4 dump " +
                     dir / "late.json" + "\n");
  RunAndExpectSuccess({"--headless", "--data-dir", dir / "data", "--window", "64x48", "--seconds",
                       "10", "--script", dir / "script.txt", "--dump", dir / "end.json"});

  const json mid = ReadJson(dir / "mid.json");
  EXPECT_EQ(mid["frame"], 30);  // the first frame whose time reaches 0.5 s
  EXPECT_NEAR(mid["time"].get<double>(), 0.5, 1e-6);

  Bitmap shot;
  std::string error;
  ASSERT_TRUE(DecodeImageFile(dir / "mid.png", shot, &error)) << error;
  EXPECT_EQ(shot.width, 64);
  EXPECT_EQ(shot.height, 48);

  const json end = ReadJson(dir / "end.json");
  EXPECT_NEAR(end["time"].get<double>(), 2.0, kFrame) << "quit at 2 s, not at --seconds 10";
  EXPECT_FALSE(std::filesystem::exists(dir / "late.json"));
  bool reported = false;
  for (const json& entry : end["log"]) {
    const std::string text = entry["text"];
    if (text.find("script.txt:4:") != std::string::npos) {
      reported = true;
      EXPECT_EQ(entry["level"], "error");
      EXPECT_NE(text.find("jump"), std::string::npos) << text;
    }
  }
  EXPECT_TRUE(reported) << "the bad line 4 was not reported";
}

// Options the parser accepts but the start-up refuses end the same way as
// malformed ones: a message and exit code 2.
TEST_F(ProgramTest, BadOptionsEndWithCode2AndAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--headless", "--frames"}, "--frames needs a value"},
      {{"--headless", "--window", "big"}, "--window"},
      {{"--headless", "--data-dir", dir / "data", "--scene", "NoSuchScene"}, "NoSuchScene"},
      {{"--headless", "--data-dir", dir / "data", "--script", dir / "missing.txt"}, "missing.txt"},
  };
  for (const Case& c : cases) {
    const ExitStatus status = RunProgram(c.args, dir / "output.txt");
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 2) << c.message << "\n" << Output();
    EXPECT_NE(Output().find(c.message), std::string::npos) << Output();
  }
}

// The window opens (under the display when one is set, else SDL's offscreen
// driver), draws, takes its picture by GL read-back and closes cleanly.
TEST_F(ProgramTest, WindowOpensDrawsAndClosesCleanly) {
  const char* display = std::getenv("DISPLAY");
  std::vector<std::optional<std::string>> drivers;
  if (display && *display) drivers.push_back(std::nullopt);  // SDL's own choice: the display
  drivers.push_back("offscreen");

  std::optional<std::optional<std::string>> chosen;
  std::string why;
  const char* before = std::getenv("SDL_VIDEODRIVER");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  for (const auto& driver : drivers) {
    if (driver) {
      setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
    std::string error;
    const bool works = GlContext::Create(64, 64, /*visible=*/false, &error) != nullptr;
    why += (driver ? *driver : std::string("display ") + display) + ": " + error + "; ";
    if (works) {
      chosen = driver;
      break;
    }
  }
  if (saved) {
    setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  if (!chosen) {
    std::printf("No OpenGL ES 2.0 window can be made here: %s\n", why.c_str());
    GTEST_SKIP() << "no OpenGL ES 2.0 window can be made here: " << why;
  }

  RunAndExpectSuccess({"--data-dir", dir / "data", "--frames", "30", "--window", "320x480",
                       "--dump", dir / "out.json", "--screenshot", dir / "window.png"},
                      {{"SDL_VIDEODRIVER", *chosen}});
  const json dump = ReadJson(dir / "out.json");
  EXPECT_EQ(dump["frame"], 30);
  EXPECT_EQ(dump["screen"]["width"], 320);
  EXPECT_EQ(dump["screen"]["height"], 480);
  Bitmap shot;
  std::string error;
  ASSERT_TRUE(DecodeImageFile(dir / "window.png", shot, &error)) << error;
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 480);
  EXPECT_NE(Output().find("Backend: sdl"), std::string::npos) << Output();

  // A board of 24 pieces: --stats writes a line a frame, the dump's "render"
  // tells the last frame's counts, and the board takes a few draw calls. On
  // the fixed clock of --frame-time each frame lasts exactly 1/40 s.
  RunAndExpectSuccess(
      {"--data-dir", dir / "board", "--frames", "20", "--scene", "GAME", "--level", "0",
       "--difficulty", "easy", "--stats", dir / "stats.tsv", "--dump", dir / "board.json",
       "--frame-time", "0.025"},
      {{"SDL_VIDEODRIVER", *chosen}});
  std::istringstream stats(ReadPlainFile(dir / "stats.tsv"));
  std::string line;
  std::getline(stats, line);
  EXPECT_EQ(line, "frame\ttime\twork_ms\ttick_ms\tdraw_ms\tdraw_calls");
  int lines = 0;
  while (std::getline(stats, line)) {
    ++lines;
    std::istringstream fields(line);
    long frame = 0;
    double time = 0, work = -1, tick = -1, draw = -1;
    int calls = 0;
    ASSERT_TRUE(fields >> frame >> time >> work >> tick >> draw >> calls) << line;
    EXPECT_EQ(frame, lines) << line;
    EXPECT_NEAR(time, 0.025 * lines, 1e-4) << line;
    EXPECT_GE(work, 0.0) << line;
    EXPECT_GE(calls, 0) << line;
    if (lines == 1) {
      EXPECT_GT(calls, 0) << "the first frame draws: " << line;
    }
  }
  EXPECT_EQ(lines, 20);
  const json board = ReadJson(dir / "board.json");
  const json& render = board["render"];
  ASSERT_TRUE(render.is_object()) << board.dump();
  for (const char* key : {"draw_calls", "texture_binds", "uploads", "upload_bytes", "quads",
                          "kept_quads", "frame_ms"})
    EXPECT_TRUE(render[key].is_number()) << key;
  // What the GL renderer's kept layer did: one of four words.
  const std::string layer = render["layer"].is_string() ? render["layer"].get<std::string>() : "";
  EXPECT_TRUE(layer == "none" || layer == "kept" || layer == "extended" || layer == "rebuilt")
      << render.dump();
  EXPECT_LE(render["kept_quads"].get<int>(), render["quads"].get<int>()) << render.dump();
  EXPECT_GE(render["quads"].get<int>(), 24);
  EXPECT_GE(render["draw_calls"].get<int>(), 1);
  // The pieces share their textures: far fewer calls than quads.
  EXPECT_LE(render["draw_calls"].get<int>() * 4, render["quads"].get<int>()) << render.dump();

  // The level menu left alone: once it has come in, a frame that changes
  // nothing on the screen sends nothing to the GPU (a phone's battery).
  RunAndExpectSuccess({"--data-dir", dir / "menu", "--frames", "300", "--stats",
                       dir / "menu.tsv", "--frame-time", "0.0166"},
                      {{"SDL_VIDEODRIVER", *chosen}});
  std::istringstream menu(ReadPlainFile(dir / "menu.tsv"));
  std::getline(menu, line);
  std::vector<int> menuCalls;
  while (std::getline(menu, line)) {
    std::istringstream fields(line);
    long frame = 0;
    double time = 0, work = 0, tick = 0, draw = 0;
    int calls = 0;
    ASSERT_TRUE(fields >> frame >> time >> work >> tick >> draw >> calls) << line;
    menuCalls.push_back(calls);
  }
  ASSERT_EQ(menuCalls.size(), 300u);
  EXPECT_GT(menuCalls.front(), 0) << "the first frame draws";
  for (size_t f = 240; f < menuCalls.size(); ++f)
    EXPECT_EQ(menuCalls[f], 0) << "idle frame " << f + 1 << " drew";
}

// SIGINT and SIGTERM end a long run cleanly: the preferences are saved, the
// final dump is written and the exit code is 0.
TEST_F(ProgramTest, QuitSignalSavesAndExitsCleanly) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    TestFolder run;
    ChildProgram child;
    ASSERT_TRUE(child.Start({"--headless", "--data-dir", run / "data", "--seconds", "100000",
                             "--level", "3", "--difficulty", "normal", "--dump", run / "out.json"},
                            {}, run / "output.txt"));
    // Wait until the frame loop runs (the start-up has logged it).
    for (int i = 0; i < 6000; ++i) {
      if (ReadPlainFile(run / "data/snapfit.log").find("Snapfit running") != std::string::npos)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    child.Signal(sig);
    const ExitStatus status = child.Wait();
    ASSERT_TRUE(status.exited) << "ended by signal " << status.signal << "\n"
                               << ReadPlainFile(run / "output.txt");
    EXPECT_EQ(status.code, 0);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((run / "data/prefs.xml").c_str())) << "prefs.xml not saved";
    EXPECT_EQ(doc.child("map")
                  .find_child_by_attribute("int", "name", "Level")
                  .attribute("value")
                  .as_int(-9),
              3);
    const json dump = ReadJson(run / "out.json");
    EXPECT_LT(dump["time"].get<double>(), 100000.0);
    EXPECT_EQ(dump["prefs"]["Complexity"], 1);
    const std::string name = sig == SIGTERM ? "SIGTERM received" : "SIGINT received";
    EXPECT_NE(ReadPlainFile(run / "data/snapfit.log").find(name), std::string::npos);
  }
}

// A content file that cannot be read (missing from content.json, a folder,
// a FIFO) is logged and replaced, never fatal: the icon font's absence once
// aborted the start with a stream exception. Without the icon font the
// icons are words.
TEST_F(ProgramTest, UnreadableContentFilesAreLoggedAndReplaced) {
  const std::string bundled = std::string(SNAPFIT_SOURCE_DIR) + "/assets";
  struct Case {
    const char* name;
    const char* key;    // the content.json entry changed
    const char* value;  // its new value; null: the entry is removed
    const char* logged;
    bool iconWords;
  };
  const Case cases[] = {
      {"IconFontNotNamed", "icons", nullptr, "UiKit - cannot read", true},
      {"IconFontIsAFolder", "icons", "levels", "it is a folder", true},
      {"IconFontIsAFifo", "icons", "fifo", "it is a FIFO", true},
      {"IconNamesAreAFolder", "icon_codes", "levels", "UiKit - cannot read", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder assets;
    for (const auto& entry : std::filesystem::directory_iterator(bundled))
      if (entry.path().filename() != "content.json")
        std::filesystem::create_symlink(entry.path(), assets / entry.path().filename().string());
    ASSERT_EQ(::mkfifo((assets / "fifo").c_str(), 0644), 0);
    json content = json::parse(ReadPlainFile(bundled + "/content.json"));
    if (c.value) {
      content[c.key] = c.value;
    } else {
      content.erase(c.key);
    }
    WritePlainFile(assets / "content.json", content.dump());
    RunAndExpectSuccess({"--headless", "--data-dir", dir / c.name, "--seconds", "3", "--dump",
                         dir / "out.json"},
                        {{"SNAPFIT_ASSETS", assets.path()}});
    const json dump = ReadJson(dir / "out.json");
    EXPECT_EQ(dump["scene"], "Levels");
    EXPECT_NE(Output().find(c.logged), std::string::npos) << Output();
    bool word = false;
    for (const json& ui : dump["ui"]) word = word || ui["text"] == "Puzzle";
    EXPECT_EQ(word, c.iconWords) << "the menu's logo icon as a word";
  }
}

}  // namespace
}  // namespace snapfit
