#pragma once
// Application-wide settings the game asks of the platform: the frame rate it
// wants, how long the screen stays on without input, the product name and
// the persistent data folder. The backends read these every frame.
#include <string>

namespace snapfit {

struct Application final {
  // targetFrameRate(): the platform's default rate (the display's refresh).
  static constexpr int kDefaultFrameRate = -1;
  // sleepTimeout() values besides a positive number of seconds.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleepSetting = -2;

  // Frames per second; zero or less means the platform's default (-1).
  static void SetTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();

  // Seconds after the last input before the screen may dim and sleep;
  // kNeverSleep keeps it on, and zero or any other negative value leaves it
  // to the system's own setting (kSystemSleepSetting, the default).
  static void SetSleepTimeout(int seconds);
  static int sleepTimeout();

  // "Snapfit" unless changed (tests change it).
  static void SetProductName(const std::string& name);
  static std::string productName();

  // DataFolder::Path(): the persistent per-user data folder.
  static std::string dataPath();

  Application() = delete;
};

}  // namespace snapfit
