#pragma once
// The desktop audio device, on SDL2_mixer.
//
// Implemented: streamed clips play on SDL_mixer's one music stream (a second
// streamed voice takes the stream over); in-memory clips are decoded once
// into chunks and play on mixer channels, one channel per voice; mute and
// volume at once, also while playing; pause and resume of every voice.
// Missing: changing loop while a clip plays (SDL_mixer fixes the loop count
// when playback starts; the new value applies from the next Play); 3D sound.
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace snapfit {

class SdlAudio final : public AudioDevice {
 public:
  // Opens the default output device. When there is none (or SDL cannot open
  // it), logs one line saying so and returns the silent device instead, so
  // the game goes on without sound.
  static std::unique_ptr<AudioDevice> Open();
  ~SdlAudio() override;

  std::string name() const override { return "sdl"; }
  void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
            const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void Apply(VoiceId voice, const VoiceSettings& settings) override;
  bool IsPlaying(VoiceId voice) const override;
  void Release(VoiceId voice) override;
  void SetPaused(bool paused) override;

 private:
  struct State;
  SdlAudio();
  std::unique_ptr<State> s_;

  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
};

}  // namespace snapfit
