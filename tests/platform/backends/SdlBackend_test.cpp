// The SDL backend's events: SDL events pushed into its queue come out as the
// engine's input (pixels, origin at the bottom left; fingers as touches with
// small ids; no touch-made mouse events), focus and pause calls, and quit.
// Runs on SDL's offscreen driver.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/gfx/Screen.h"
#include "platform/input/TextInput.h"

namespace snapfit {
namespace {

constexpr int kWidth = 200, kHeight = 300;

class CallSpy final : public Component {
 public:
  // Focus change.
  void OnApplicationFocus(bool f) override { calls.push_back(f ? "focus1" : "focus0"); }
  // Pause change.
  void OnApplicationPause(bool p) override { calls.push_back(p ? "pause1" : "pause0"); }
  std::vector<std::string> calls;
};

// Sets environment variables for one test and puts the old values back.
class ScopedEnv final {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL's offscreen driver: no window manager or display sends events of
    // its own, so the queue holds exactly what the test pushes.
    screenWidth = Screen::width();
    screenHeight = Screen::height();
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("SDL_AUDIODRIVER", "dummy");  // sound opens, plays nowhere
    backend = std::make_unique<SdlBackend>();
    std::string why;
    if (!backend->Init({kWidth, kHeight}, &why)) {
      std::printf("No offscreen SDL window with OpenGL ES 2.0 here: %s\n", why.c_str());
      GTEST_SKIP() << "no offscreen SDL window with OpenGL ES 2.0: " << why;
    }
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    spy = engine.CreateObject("spy")->AddComponent<CallSpy>();
  }
  void TearDown() override {
    backend.reset();
    Screen::SetSize(screenWidth, screenHeight);
  }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Typed(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  }
  static SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
  }
  static SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }

  Engine engine;
  std::unique_ptr<SdlBackend> backend;
  CallSpy* spy = nullptr;
  ScopedEnv env;
  int screenWidth = 0, screenHeight = 0;
};

TEST_F(SdlBackendTest, ScreenIsTheWindowSize) {
  EXPECT_EQ(Screen::width(), kWidth);
  EXPECT_EQ(Screen::height(), kHeight);
  EXPECT_STREQ(backend->name(), "sdl");
}

TEST_F(SdlBackendTest, MouseArrivesInPixelsFromTheBottomLeft) {
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID));  // made by a touch
  backend->PollEvents(engine);
  engine.Step(1.0 / 60);
  const InputState& in = engine.input();
  EXPECT_TRUE(in.buttonDown[0]);
  EXPECT_TRUE(in.buttonDown[1]);
  EXPECT_TRUE(in.touches.empty());
  // The window pixel (10, 20) from the top left is centred at (10.5, height - 20.5) from the
  // bottom left.
  EXPECT_FLOAT_EQ(in.mousePosition.x, 10.5f);
  EXPECT_FLOAT_EQ(in.mousePosition.y, kHeight - 20.5f);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(wheel);
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, kHeight - 1));
  backend->PollEvents(engine);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(engine.input().buttonUp[0]);
  EXPECT_FLOAT_EQ(engine.input().wheel, -1.5f);
  EXPECT_FLOAT_EQ(engine.input().mousePosition.y, 0.5f);
}

TEST_F(SdlBackendTest, FingersBecomeTouchesWithSmallIds) {
  Push(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f));
  backend->PollEvents(engine);
  engine.Step(1.0 / 60);
  ASSERT_EQ(engine.input().touches.size(), 2u);
  const Touch first = engine.input().touches[0];
  EXPECT_EQ(first.fingerId, 0);
  EXPECT_EQ(first.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(first.position.x, 0.25f * kWidth);
  EXPECT_FLOAT_EQ(first.position.y, 0.75f * kHeight);
  EXPECT_EQ(engine.input().touches[1].fingerId, 1);
  EXPECT_FLOAT_EQ(engine.input().touches[1].position.y, 0);
  EXPECT_FALSE(engine.input().buttonDown[0]);

  // The first finger lifts; a new finger takes the freed id 0.
  Push(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f));
  backend->PollEvents(engine);
  engine.Step(1.0 / 60);
  Push(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
  backend->PollEvents(engine);
  engine.Step(1.0 / 60);
  ASSERT_EQ(engine.input().touches.size(), 2u);
  EXPECT_EQ(engine.input().touches[0].fingerId, 1);
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(engine.input().touches[1].fingerId, 0);
  EXPECT_EQ(engine.input().touches[1].phase, TouchPhase::Began);
}

// Losing focus or going to the background mid-drag cancels every finger
// down; what SDL reports of those fingers afterwards is ignored.
TEST_F(SdlBackendTest, FocusLossAndBackgroundCancelTheFingersDown) {
  for (const Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_APP_WILLENTERBACKGROUND)}) {
    SCOPED_TRACE(type == SDL_WINDOWEVENT ? "focus lost" : "background");
    Push(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 6, 0.75f, 0.25f));
    backend->PollEvents(engine);
    engine.Step(1.0 / 60);
    ASSERT_EQ(engine.input().touches.size(), 2u);
    SDL_Event leave = Window(SDL_WINDOWEVENT_FOCUS_LOST);
    leave.type = type;
    Push(leave);
    backend->PollEvents(engine);
    engine.Step(1.0 / 60);
    ASSERT_EQ(engine.input().touches.size(), 2u);
    for (const Touch& t : engine.input().touches)
      EXPECT_EQ(t.phase, TouchPhase::Canceled) << "finger " << t.fingerId;
    EXPECT_TRUE(Input::touchesCancelled());

    Push(Finger(SDL_FINGERMOTION, 5, 0.3f, 0.3f));
    Push(Finger(SDL_FINGERUP, 5, 0.3f, 0.3f));
    Push(Finger(SDL_FINGERUP, 6, 0.75f, 0.25f));
    backend->PollEvents(engine);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(engine.input().touches.empty());
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    Push(foreground);
    backend->PollEvents(engine);
    engine.Step(1.0 / 60);
  }
}

TEST_F(SdlBackendTest, WindowEventsBecomeFocusPauseAndQuit) {
  engine.Step(1.0 / 60);  // the spy is awake and started
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));  // no second pause
  BackendEvents events = backend->PollEvents(engine);
  EXPECT_TRUE(events.wentToBackground);
  EXPECT_FALSE(events.quit);

  Push(Window(SDL_WINDOWEVENT_RESTORED));
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  events = backend->PollEvents(engine);
  EXPECT_FALSE(events.wentToBackground);

  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  Push(background);
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  Push(foreground);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  events = backend->PollEvents(engine);
  EXPECT_TRUE(events.quit);
  EXPECT_EQ(spy->calls,
            (std::vector<std::string>{"focus0", "pause1", "pause0", "focus1", "pause1", "pause0"}));
}

// Text and the editing keys come through SDL's text input, started only
// while a field asks for text.
TEST_F(SdlBackendTest, TypedTextAndEditingKeysReachTheAskingField) {
  EXPECT_FALSE(SDL_IsTextInputActive()) << "no text input before a field asks";
  Push(Typed("lost"));
  backend->PollEvents(engine);
  TextInput::Start({"", 40, {10, 20, 100, 30}});
  EXPECT_TRUE(SDL_IsTextInputActive());
  Push(Typed("D\xC3\xB6g"));
  using T = TextInputEvent::Kind;
  const std::pair<SDL_Keycode, T> keys[] = {
      {SDLK_BACKSPACE, T::Backspace}, {SDLK_DELETE, T::Delete}, {SDLK_LEFT, T::Left},
      {SDLK_RIGHT, T::Right},         {SDLK_HOME, T::Home},     {SDLK_END, T::End},
      {SDLK_RETURN, T::Accept},       {SDLK_KP_ENTER, T::Accept}, {SDLK_ESCAPE, T::Cancel}};
  for (const auto& [key, kind] : keys) Push(Key(key));
  Push(Key(SDLK_a));  // a letter comes as text, not as a key
  backend->PollEvents(engine);
  const std::vector<TextInputEvent> got = TextInput::Take();
  ASSERT_EQ(got.size(), 1 + std::size(keys));
  EXPECT_EQ(got[0].kind, T::Insert);
  EXPECT_EQ(got[0].text, "D\xC3\xB6g");
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(got[i + 1].kind, keys[i].second) << i;
  TextInput::Stop();
  EXPECT_FALSE(SDL_IsTextInputActive());
  Push(Key(SDLK_BACKSPACE));
  backend->PollEvents(engine);
  EXPECT_TRUE(TextInput::Take().empty());
}

}  // namespace
}  // namespace snapfit
