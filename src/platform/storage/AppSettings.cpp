/*
 * Keeps the application-wide settings in one object shared by the whole process. The number
 * setters replace out-of-range values before storing them, so the getters return them unchecked.
 * KeepScreenOn combines two settings, the play holds and the sleep time-out.
 */
#include "platform/storage/AppSettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/storage/DataFolder.h"

namespace snapfit {
namespace {

struct AppState {
  std::atomic<int> targetFrameRate{Application::kDefaultFrameRate};
  std::atomic<int> sleepTimeout{Application::kSystemSleepSetting};
  std::atomic<int> playHolds{0};
  std::atomic<double> startupScreenShown{0};
  std::mutex nameMutex;
  std::string productName = "Snapfit";
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
AppState& State() {
  static AppState state;
  return state;
}

}  // namespace

void Application::SetTargetFrameRate(int framesPerSecond) {
  State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : kDefaultFrameRate;
}

int Application::targetFrameRate() { return State().targetFrameRate; }

void Application::SetSleepTimeout(int seconds) {
  // 30 and -1 are stored as given; 0 and -5 both become -2.
  State().sleepTimeout = seconds > 0 || seconds == kNeverSleep ? seconds : kSystemSleepSetting;
}

int Application::sleepTimeout() { return State().sleepTimeout; }

void Application::HoldPlaying(bool hold) {
  if (hold) {
    ++State().playHolds;
  } else if (State().playHolds.fetch_sub(1) <= 0) {
    State().playHolds = 0;  // a release without a hold changes nothing
  }
}

bool Application::playing() { return State().playHolds > 0; }

bool Application::KeepScreenOn(double idleSeconds) {
  if (!playing()) return false;
  const int timeout = sleepTimeout();
  if (timeout == kNeverSleep) return true;
  // The system setting is -2 and fails the first test. With a time-out of 30, 29.9 idle seconds
  // give true and 30 gives false.
  return timeout > 0 && idleSeconds < double(timeout);
}

void Application::SetStartupScreenShown(double seconds) {
  // NaN, infinities and negative times are stored as 0.
  State().startupScreenShown = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
}

// Reads and clears in one step, so two callers cannot both get the time.
double Application::TakeStartupScreenShown() { return State().startupScreenShown.exchange(0); }

void Application::SetProductName(const std::string& name) {
  std::lock_guard lock(State().nameMutex);
  State().productName = name;
}

std::string Application::productName() {
  std::lock_guard lock(State().nameMutex);
  return State().productName;
}

std::string Application::dataPath() { return DataFolder::Path(); }

}  // namespace snapfit
