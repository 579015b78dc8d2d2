#pragma once
// The backend without a window, for tests, scripted runs and machines
// without a display.
//
// Provides:
// - no window, no device opened; the screen is the --window size (default
//   540x960)
// - a fixed clock of 1/60 s per frame, run as fast as the machine allows (no
//   sleeping)
// - background work waited for at the end of the frame that begins it, so a
//   scripted run replays frame for frame (a scene decoded in the background
//   switches in, and a file written in the background is on disk, when the
//   frame that asked for it ends)
// - the CPU reference renderer, used only for the frames a picture is taken of
// - input from scripts and tests only
// - no vibration: Haptics only counts the requests
// - no clipboard: Share only counts what is shared, and a paste finds nothing
// Limits:
// - nothing a test needs is missing; there are no system events to report, so
//   focus, pause and quit come from the script or the program's end
// Depends on: nothing outside the engine layer (CpuRenderer).
#include <memory>

#include "platform/backends/Backend.h"
#include "platform/gfx/CpuRenderer.h"

namespace snapfit {

class HeadlessBackend final : public Backend {
 public:
  static constexpr double kFrameTime = 1.0 / 60;

  const char* name() const override { return "headless"; }
  bool Init(const BackendOptions& options, std::string* error) override;
  BackendEvents PollEvents(Engine& engine) override;
  Renderer* renderer() override { return &renderer_; }
  bool drawsEveryFrame() const override { return false; }
  void Present(bool) override {}
  double FrameTime() override { return kFrameTime; }
  bool waitsForBackgroundWork() const override { return true; }

 private:
  CpuRenderer renderer_;
};

}  // namespace snapfit
