/*
 * Records what is asked of each voice in a map, where Play and Apply create entries and Release
 * erases them.
 */
#include "platform/audio/SilentAudioDevice.h"

namespace snapfit {

void SilentAudioDevice::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                             const VoiceSettings& settings) {
  Voice& v = voices_[voice];
  v.clip = clip;
  v.settings = settings;
  // A null clip still counts as a start but leaves the voice not playing.
  v.playing = clip != nullptr;
  ++v.starts;
}

void SilentAudioDevice::Stop(VoiceId voice) {
  // Uses find, not operator[], so stopping an unknown voice adds no entry.
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.playing) return;
  it->second.playing = false;
  ++it->second.stops;
}

void SilentAudioDevice::Apply(VoiceId voice, const VoiceSettings& settings) {
  // Settings applied before the first Play create the voice, with no clip and zero starts.
  voices_[voice].settings = settings;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.playing;
}

void SilentAudioDevice::Release(VoiceId voice) { voices_.erase(voice); }

const SilentAudioDevice::Voice* SilentAudioDevice::voice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

int SilentAudioDevice::playingCount() const {
  int n = 0;
  for (const auto& [id, v] : voices_) n += v.playing ? 1 : 0;
  return n;
}

}  // namespace snapfit
