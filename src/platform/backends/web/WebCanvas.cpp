#include "platform/backends/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/gl/GlRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/Texture.h"

namespace snapfit {
namespace {

constexpr const char* kCanvas = "#canvas";

// The page reads WebGL's error flag about every two seconds: each read waits
// for the GPU process to finish all the page sent before it (a whole frame's
// drawing and uploads), which would hold every frame's script until then.
constexpr int kErrorCheckFrames = 120;

WebCanvas* g_canvas = nullptr;  // the one open canvas, for its listeners

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  WebCanvas* c = g_canvas;
  if (!c) return true;
  using K = InputEvent::Kind;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at{float(t.targetX) * c->pixelsPerCssX(),
                  float(c->screenHeight()) - float(t.targetY) * c->pixelsPerCssY()};
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        c->QueueInput({K::TouchBegan, at, c->TouchIdFor(t.identifier, true)});
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: {
        const int id = c->TouchIdFor(t.identifier, false);
        if (id >= 0) c->QueueInput({K::TouchMoved, at, id});
        break;
      }
      case EMSCRIPTEN_EVENT_TOUCHEND:
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
        const int id = c->TouchIdFor(t.identifier, false);
        if (id < 0) break;
        c->QueueInput(
            {type == EMSCRIPTEN_EVENT_TOUCHEND ? K::TouchEnded : K::TouchCancelled, at, id});
        c->ReleaseTouch(t.identifier);
        break;
      }
      default:
        break;
    }
  }
  return true;  // handled: the page neither scrolls, zooms nor makes mouse events of it
}

int MouseButtonIndex(unsigned short browserButton) {
  switch (browserButton) {
    case 0:
      return 0;
    case 1:
      return 2;  // middle
    case 2:
      return 1;  // right
    default:
      return -1;
  }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebCanvas* c = g_canvas;
  if (!c) return true;
  using K = InputEvent::Kind;
  // The pixel centre under the pointer, origin bottom left.
  const Vec2 at{(float(e->targetX) + 0.5f) * c->pixelsPerCssX(),
                float(c->screenHeight()) - (float(e->targetY) + 0.5f) * c->pixelsPerCssY()};
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      c->QueueInput({K::MouseMove, at, 0});
      break;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      const int button = MouseButtonIndex(e->button);
      if (button >= 0)
        c->QueueInput({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? K::MouseDown : K::MouseUp, at, button});
      break;
    }
    default:
      break;
  }
  return true;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  WebCanvas* c = g_canvas;
  if (!c) return true;
  // One wheel step is about 100 CSS pixels (or 3 lines) in the browsers.
  double steps = e->deltaY;
  if (e->deltaMode == DOM_DELTA_PIXEL) steps /= 100.0;
  if (e->deltaMode == DOM_DELTA_LINE) steps /= 3.0;
  if (e->deltaMode == DOM_DELTA_PAGE) steps *= 3.0;
  InputEvent wheel{InputEvent::Kind::Wheel, {}, 0};
  wheel.wheel = float(-steps);  // the browser's positive deltaY is towards the user
  c->QueueInput(wheel);
  return true;
}

EM_BOOL OnContextMenu(int, const EmscriptenMouseEvent*, void*) { return true; }

// The browser may take the WebGL context away (a phone short of GPU memory,
// a driver reset, a tab long in the background) and give it back later.
// Answering true cancels the loss event's default, which is what lets the
// browser restore the context at all.
EM_BOOL OnWebGlLost(int, const void*, void*) {
  if (g_canvas) g_canvas->OnContextLost();
  return true;
}

EM_BOOL OnWebGlRestored(int, const void*, void*) {
  if (g_canvas) g_canvas->OnContextRestored();
  return true;
}

}  // namespace

WebCanvas::WebCanvas() = default;

WebCanvas::~WebCanvas() {
  if (g_canvas == this) g_canvas = nullptr;
  if (context_ > 0) emscripten_webgl_make_context_current(context_);
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::Open(std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = false;  // the page behind never shows through
  attrs.depth = false;
  attrs.stencil = false;
  attrs.antialias = false;
  attrs.premultipliedAlpha = false;
  attrs.majorVersion = 1;  // WebGL 1 is OpenGL ES 2.0
  attrs.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    if (error) *error = "this browser gives the page no WebGL";
    return false;
  }
  context_ = int(context);
  emscripten_webgl_make_context_current(context);
  std::string why;
  renderer_ = GlRenderer::Create(&why);
  if (!renderer_) {
    if (error) *error = "the WebGL renderer could not start: " + why;
    return false;
  }
  renderer_->SetErrorCheckInterval(kErrorCheckFrames);
  g_canvas = this;
  UpdateScreenSize();

  emscripten_set_touchstart_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, false, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, false, OnMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, false, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, false, OnMouse);
  emscripten_set_wheel_callback(kCanvas, nullptr, false, OnWheel);
  emscripten_set_dblclick_callback(kCanvas, nullptr, false, OnContextMenu);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, false, OnWebGlLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, false, OnWebGlRestored);
  return true;
}

void WebCanvas::OnContextLost() {
  if (!renderer_) return;
  Log::Error(
      "Drawing: the browser took the WebGL context away; the game goes on undrawn "
      "until the browser gives it back");
  // Its GL objects went with the context; on a lost context the calls that
  // free them do nothing.
  renderer_.reset();
}

void WebCanvas::OnContextRestored() {
  if (renderer_ || context_ <= 0) return;
  emscripten_webgl_make_context_current(context_);
  std::string why;
  renderer_ = GlRenderer::Create(&why);
  if (!renderer_) {
    Log::Error("Drawing: the WebGL context came back but the renderer could not start again (" +
               why + "); the game goes on undrawn");
    return;
  }
  renderer_->SetErrorCheckInterval(kErrorCheckFrames);
  // The new renderer uploads each texture again when it is first drawn;
  // those that gave their CPU pixels up (the pieces' pictures) come back
  // with their scene, made again from its save as the game keeps it.
  if (Texture::releasedAlive() > 0) {
    if (Engine* engine = Engine::TryCurrent()) {
      Log::Info("Drawing: the WebGL context came back; the scene \"" +
                engine->activeSceneName() + "\" is made again for its pictures");
      engine->LoadScene(engine->activeSceneName());
      return;
    }
  }
  Log::Info("Drawing: the WebGL context came back; every texture is uploaded again");
}

void WebCanvas::UpdateScreenSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, int(std::lround(cssW * ratio)));
  const int h = std::max(1, int(std::lround(cssH * ratio)));
  int canvasW = 0, canvasH = 0;
  emscripten_get_canvas_element_size(kCanvas, &canvasW, &canvasH);
  if (canvasW != w || canvasH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  screenWidth_ = w;
  screenHeight_ = h;
  pixelsPerCssX_ = cssW > 0 ? float(w / cssW) : 1.0f;
  pixelsPerCssY_ = cssH > 0 ? float(h / cssH) : 1.0f;
  Screen::SetSize(w, h);
  // A CSS pixel is 1/96 inch by definition; browsers keep to it closely
  // enough for finger sizes (the phone's own density is not exposed).
  Screen::SetDpi(96.0f * float(ratio > 0 ? ratio : 1.0));
}

bool WebCanvas::PushInput(Engine& engine) {
  const bool any = !queued_.empty();
  for (const InputEvent& e : queued_) engine.PushInput(e);
  queued_.clear();
  return any;
}

int WebCanvas::TouchIdFor(long browserId, bool allocate) {
  for (const auto& [browser, id] : touches_)
    if (browser == browserId) return id;
  if (!allocate) return -1;
  int id = 0;
  while (std::any_of(touches_.begin(), touches_.end(),
                     [&](const auto& entry) { return entry.second == id; }))
    ++id;
  touches_.emplace_back(browserId, id);
  return id;
}

void WebCanvas::ReleaseTouch(long browserId) {
  std::erase_if(touches_, [&](const auto& entry) { return entry.first == browserId; });
}

}  // namespace snapfit
