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

  // A game is being played: the game screen holds this while it is open
  // (holds count, so a screen that replaces another may take its hold
  // before the old one lets go). A platform that keeps the screen on only
  // on request (the browser's Screen Wake Lock) asks for it only then.
  static void HoldPlaying(bool hold);
  static bool playing();
  // Whether such a platform should keep the screen on now, `idleSeconds`
  // after the last input: while a game is played, unless the sleep time-out
  // is the system's own or has run out (kNeverSleep never runs out).
  static bool KeepScreenOn(double idleSeconds);

  // Seconds a start-up screen of the platform's own had been shown when the
  // game's first frame came (the browser page shows its picture of the
  // start-up screen while the code downloads); 0 where there is none. Taking
  // it hands it over once: the game's start-up screen counts that time as
  // its own.
  static void SetStartupScreenShown(double seconds);
  static double TakeStartupScreenShown();

  // "Snapfit" unless changed (tests change it).
  static void SetProductName(const std::string& name);
  static std::string productName();

  // DataFolder::Path(): the persistent per-user data folder.
  static std::string dataPath();

  Application() = delete;
};

}  // namespace snapfit
