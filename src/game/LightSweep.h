#pragma once
// LightSweep: marks a finished picture with a band of light that sweeps once
// across it, from its left edge to its right. The band is drawn over the
// pieces and under the game screen's controls, clipped to the picture's
// rectangle on the screen (worked out again every frame, so a view fitted
// meanwhile takes it along). The dump's "sweep" key says whether it runs.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Renderer.h"

namespace snapfit {

class Texture;

class LightSweep final : public Component {
 public:
  // Creation: adds the band to the frame's drawing and the dump's "sweep" key
  // (the latest sweep replaces the one of an earlier scene).
  void Awake() override;

  // Sweeps once across the world rectangle from `min` to `max`, starting now
  // (a sweep under way starts again).
  void Play(Vec2 min, Vec2 max);
  // The band is on its way: from Play for `Seconds` of game time.
  bool IsRunning() const;
  // How far it has come, 0 to 1; -1 while not running.
  float Progress() const;
  // Sweeps started in this scene.
  int GetPlays() const { return plays_; }
  // Adds the band to the screen's draw list, under every item already in it
  // (the controls), while it runs.
  void Collect(std::vector<ScreenItem>& screen) const;

  // Tuning (scene set-up): the sweep's length in seconds, the band's
  // brightest opacity and its colour.
  float Seconds = 0.9f;
  float Peak = 0.8f;
  Color Tint{1.0f, 0.97f, 0.88f, 1};

 private:
  Vec2 min_{0, 0};
  Vec2 max_{0, 0};
  float startedAt_ = 0;
  int plays_ = 0;
  // The band's picture: a soft diagonal stripe across a square, made once.
  static std::shared_ptr<Texture> Band();
};

}  // namespace snapfit
