/*
 * Counts each vibration request and remembers its length, then forwards it to the installed
 * vibrator, if there is one.
 */
#include "platform/services/Haptics.h"

#include <utility>

namespace snapfit {
namespace {
std::function<void(int)>& Vibrator() {
  static std::function<void(int)> vibrator;
  return vibrator;
}
int g_count = 0;
int g_lastMs = 0;
}  // namespace

void Haptics::Vibrate(int milliseconds) {
  ++g_count;
  g_lastMs = milliseconds;
  // Calling an empty std::function would throw std::bad_function_call, hence the test.
  if (Vibrator()) Vibrator()(milliseconds);
}

void Haptics::SetVibrator(std::function<void(int)> vibrator) { Vibrator() = std::move(vibrator); }

int Haptics::vibrateCount() { return g_count; }
int Haptics::lastMilliseconds() { return g_lastMs; }
void Haptics::ResetCounts() {
  g_count = 0;
  g_lastMs = 0;
}

}  // namespace snapfit
