#pragma once
// The advertising service. No advertising network exists on the platforms
// this game is built for here, so this is a stand-in: it records the calls,
// so tests and the state dump can count them, and shows nothing.
//
// Implemented: Initialize, ShowInterstitial (no completion handler), call counts.
// Missing: a real advertising network (none is wanted on these platforms).
namespace snapfit {

class Ads final {
 public:
  // Starts the service (the start-up screen calls it once).
  static void Initialize();
  // Asks for a full-screen advertisement; returns at once, nothing is shown.
  static void ShowInterstitial();

  // Calls made since the start of the run (or the last ResetCounts).
  static int initCount();
  static int showCount();
  // Tests start from zero.
  static void ResetCounts();

  Ads() = delete;
};

}  // namespace snapfit
