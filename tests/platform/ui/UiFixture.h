#pragma once
// A bare engine with the UI input installed, a 1080 x 1920 screen, one canvas
// at its reference resolution (one canvas unit = one pixel), helpers to build
// elements and to press, move and release the mouse or a finger, and a game
// component that counts what the game sees of the pointer.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/gfx/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace snapfit::uitest {

// What the game's own components read from Input in their frame ticks.
class GameSpy final : public Component {
 public:
  // Frame tick: counts the pointer events the game sees.
  void Update() override {
    downs += Input::GetMouseButtonDown(0);
    ups += Input::GetMouseButtonUp(0);
    held += Input::GetMouseButton(0);
    touchFrames += Input::touchCount() > 0;
    wheels += Input::mouseScrollDelta() != 0;
  }
  void Reset() { downs = ups = held = touchFrames = wheels = 0; }
  int downs = 0, ups = 0, held = 0, touchFrames = 0, wheels = 0;
  int seen() const { return downs + ups + held + touchFrames + wheels; }
};

enum class Pointer { Mouse, Touch };
inline const char* Name(Pointer p) { return p == Pointer::Mouse ? "mouse" : "touch"; }

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    Screen::SetSize(1080, 1920);
    UiInput::Install(engine);
    canvas = MakeCanvas("Canvas", 0);
    spy = engine.CreateObject("Game")->AddComponent<GameSpy>();
  }

  SceneObject* MakeCanvas(const std::string& name, int order) {
    SceneObject* obj = engine.CreateObject(name);
    obj->AddComponent<Canvas>()->sortingOrder = order;
    return obj;
  }
  // An element whose lower-left corner is at (x, y) of its parent, w x h.
  SceneObject* MakeRect(const std::string& name, SceneObject* parent, float x, float y, float w,
                        float h) {
    SceneObject* obj = engine.activeScene().CreateObject(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return obj;
  }
  Button* MakeButton(const std::string& name, SceneObject* parent, float x, float y, float w,
                     float h, int* clicks) {
    SceneObject* obj = MakeRect(name, parent, x, y, w, h);
    obj->AddComponent<Image>();
    auto* b = obj->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  void Press(Pointer p, Vec2 at) {
    using K = InputEvent::Kind;
    engine.PushInput({p == Pointer::Mouse ? K::MouseDown : K::TouchBegan, at, 0});
    Step();
  }
  void Move(Pointer p, Vec2 to) {
    using K = InputEvent::Kind;
    engine.PushInput({p == Pointer::Mouse ? K::MouseMove : K::TouchMoved, to, 0});
    Step();
  }
  void Release(Pointer p, Vec2 at) {
    using K = InputEvent::Kind;
    engine.PushInput({p == Pointer::Mouse ? K::MouseUp : K::TouchEnded, at, 0});
    Step();
  }
  void Click(Pointer p, Vec2 at) {
    Press(p, at);
    Step();
    Release(p, at);
    Step();
  }
  void Wheel(Vec2 at, float steps) {
    engine.PushInput({InputEvent::Kind::MouseMove, at, 0});
    engine.PushInput({InputEvent::Kind::Wheel, at, 0, steps});
    Step();
  }

  Engine engine;
  SceneObject* canvas = nullptr;
  GameSpy* spy = nullptr;
};

}  // namespace snapfit::uitest
