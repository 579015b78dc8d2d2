#include "game/LightSweep.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/DumpSections.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/Texture.h"

namespace snapfit {

std::shared_ptr<Texture> LightSweep::Band() {
  static std::shared_ptr<Texture> band;
  if (band) return band;
  // A stripe leaning right ("/"), brightest along the diagonal and fading to
  // nothing well before the square's sides; white, its opacity the shape.
  constexpr int N = 128;
  std::vector<uint8_t> rgba(size_t(N) * N * 4, 255);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const float u = (float(x) + 0.5f) / N, v = (float(y) + 0.5f) / N;
      const float d = (u - 0.5f) - (v - 0.5f) * 0.5f;
      // A soft glow with a brighter core.
      const float a = 0.65f * std::exp(-(d / 0.15f) * (d / 0.15f)) +
                      0.35f * std::exp(-(d / 0.04f) * (d / 0.04f));
      rgba[(size_t(y) * N + size_t(x)) * 4 + 3] = uint8_t(std::lround(255 * a));
    }
  band = Texture::Create(N, N);
  band->SetPixels32(rgba);
  band->Apply();
  return band;
}

void LightSweep::Awake() {
  Ref<LightSweep> self(this);
  RegisterDrawCollector("light_sweep",
                        [self](CameraView&, std::vector<DrawItem>&, std::vector<ScreenItem>& screen) {
                          if (const LightSweep* s = self.get()) s->Collect(screen);
                        });
  RegisterDumpSection("sweep", [self]() -> nlohmann::json {
    const LightSweep* s = self.get();
    if (!s) return nullptr;
    return {{"running", s->IsRunning()}, {"progress", s->Progress()}, {"plays", s->GetPlays()}};
  });
}

void LightSweep::Play(Vec2 min, Vec2 max) {
  min_ = min;
  max_ = max;
  startedAt_ = Time::time();
  ++plays_;
}

bool LightSweep::IsRunning() const { return Progress() >= 0; }

float LightSweep::Progress() const {
  if (plays_ == 0 || Seconds <= 0) return -1;
  const float p = (Time::time() - startedAt_) / Seconds;
  return p <= 1 ? std::max(p, 0.0f) : -1;
}

void LightSweep::Collect(std::vector<ScreenItem>& screen) const {
  const float p = Progress();
  const Camera* camera = Camera::main();
  if (p < 0 || !camera || !gameObject().activeInHierarchy()) return;
  const Vec3 a = camera->WorldToScreenPoint({min_.x, min_.y, 0});
  const Vec3 b = camera->WorldToScreenPoint({max_.x, max_.y, 0});
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const float h = y1 - y0;
  if (x1 <= x0 || h <= 0) return;
  // The band's square, as tall as the picture, travels from just left of
  // it to just right of it, easing in and out.
  const float eased = p * p * (3 - 2 * p);
  const float cx = x0 - h / 2 + (x1 - x0 + h) * eased;
  ScreenItem item;
  item.texture = Band().get();
  item.x0 = cx - h / 2;
  item.x1 = cx + h / 2;
  item.y0 = y0;
  item.y1 = y1;
  item.color = {Tint.r, Tint.g, Tint.b, Tint.a * Peak};
  item.clip = true;
  item.cx0 = std::max(x0, 0.0f);
  item.cy0 = std::max(y0, 0.0f);
  item.cx1 = std::min(x1, float(Screen::width()));
  item.cy1 = std::min(y1, float(Screen::height()));
  // First in the list: drawn right after the world, under the controls.
  screen.insert(screen.begin(), item);
}

}  // namespace snapfit
