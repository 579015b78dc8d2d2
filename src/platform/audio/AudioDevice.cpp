/*
 * Holds the one device of the process, created silent on first use, and the counter that numbers
 * voices.
 */
#include "platform/audio/AudioDevice.h"

#include <atomic>

#include "platform/audio/SilentAudioDevice.h"

namespace snapfit {
namespace {

std::atomic<VoiceId> g_nextVoice{1};

std::unique_ptr<AudioDevice>& Slot() {
  static std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
  return device;
}

}  // namespace

VoiceId AudioDevice::NewVoiceId() { return g_nextVoice.fetch_add(1); }

AudioDevice& Audio() { return *Slot(); }

// Destroys the previous device, so a reference kept from an earlier Audio() call dangles.
void SetAudioDevice(std::unique_ptr<AudioDevice> device) {
  Slot() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

}  // namespace snapfit
