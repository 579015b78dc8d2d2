/*
 * Hooks the UI into the engine's input, drawing and dumping; the last two are callbacks registered
 * under "ui".
 */
#include "platform/ui/UiSetup.h"

#include "platform/core/DumpSections.h"
#include "platform/core/Engine.h"
#include "platform/gfx/DrawCollect.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiDump.h"
#include "platform/ui/UiInput.h"

namespace snapfit {

void InstallUi(Engine& engine) {
  UiInput::Install(engine);
  // Only the screen list is filled; the camera and world items are unused.
  RegisterDrawCollector("ui", [](CameraView&, std::vector<DrawItem>&,
                                 std::vector<ScreenItem>& screen) { CollectUi(screen); });
  RegisterDumpSection("ui", [] { return DumpUi(); });
}

}  // namespace snapfit
