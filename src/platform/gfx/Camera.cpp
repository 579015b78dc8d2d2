/*
 * Keeps one screen size and density for the whole process and combines them with a camera's
 * settings into a CameraView. Both point conversions build that view afresh on each call, so a
 * resize or a moved camera counts at once. Without a camera, MainView fills in just the screen
 * size and leaves the view's other defaults.
 */
#include "platform/gfx/Camera.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/Screen.h"

namespace snapfit {
namespace {
int g_width = 540;
int g_height = 960;
float g_dpi = Screen::kDefaultDpi;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
  g_width = width > 0 ? width : 1;
  g_height = height > 0 ? height : 1;
}

float Screen::dpi() { return g_dpi; }

bool Screen::SetDpi(float dpi) {
  // Negated so that NaN, which fails both comparisons, is refused too.
  if (!(dpi >= kMinDpi && dpi <= kMaxDpi)) {
    Log::Info("Screen - a density of " + std::to_string(dpi) +
              " pixels per inch is not believable; using " + std::to_string(int(kDefaultDpi)));
    g_dpi = kDefaultDpi;
    return false;
  }
  g_dpi = dpi;
  return true;
}

void Screen::ResetDpi() { g_dpi = kDefaultDpi; }

// An inch is 25.4 mm: at 254 dpi, 10 mm gives 100 pixels.
float Screen::MillimetresToPixels(float mm) { return mm * g_dpi / 25.4f; }

Camera* Camera::main() {
  // Every piece asks on every tick while its group moves: keep the camera
  // found last while it lives and is shown, and search only when it is not.
  static Ref<Camera> cached;
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  Camera* c = cached.get();
  // A camera awaiting destruction no longer counts. A kept camera stays main even if another is
  // enabled later; a search that finds none stores null, so the next call searches again.
  if (!c || !c->isActiveAndEnabled() || c->gameObject().destroyPending()) {
    c = e->FindObjectOfType<Camera>();
    cached = c;
  }
  return c;
}

CameraView Camera::view() const {
  CameraView v;
  v.size = orthographicSize;
  v.position = transform().position();
  v.width = Screen::width();
  v.height = Screen::height();
  v.background = backgroundColor;
  return v;
}

CameraView Camera::MainView() {
  if (const Camera* cam = main()) return cam->view();
  CameraView v;
  v.width = Screen::width();
  v.height = Screen::height();
  return v;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ScreenToWorld(view(), screen); }
Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return WorldToScreen(view(), world); }

}  // namespace snapfit
