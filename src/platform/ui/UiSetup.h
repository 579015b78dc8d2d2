#pragma once
// Puts the UI into an engine: the input filter (UiInput::Install), the draw
// collector "ui" (CollectUi, drawn over the world) and the dump section "ui"
// (DumpUi). Every canvas calls it when it is created, so a scene with a
// canvas has a working UI; the app calls it once at start-up, after setting
// the engine's onDraw and onEndOfFrame hooks. Calling it again does nothing.
namespace snapfit {

class Engine;

void InstallUi(Engine& engine);

}  // namespace snapfit
