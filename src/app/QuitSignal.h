#pragma once
// SIGINT and SIGTERM end the program cleanly: the handler only records the
// signal, and the frame loop quits at the start of its next frame (focus
// lost, pause, preferences saved, final dump and screenshot written).

namespace snapfit {

void InstallQuitSignalHandlers();
// The signal received (SIGINT or SIGTERM), or 0 when none has been.
int QuitSignalReceived();

}  // namespace snapfit
