/*
 * Keeps the latest SIGINT or SIGTERM in one flag, which the installed handler writes and
 * QuitSignalReceived reads.
 */
#include "app/QuitSignal.h"

#include <csignal>

namespace snapfit {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnQuitSignal(int signal) { g_signal = signal; }

}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, a blocking read can return early when the signal comes.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int QuitSignalReceived() { return int(g_signal); }

}  // namespace snapfit
