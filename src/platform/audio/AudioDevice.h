#pragma once
// The sound output the audio sources play through. Each AudioSource owns one
// voice, named by a number it takes when it is made; a voice plays one clip
// at a time. The backend chooses the device: the SDL backend sets an
// SDL_mixer device, everything else (headless runs, tests) keeps the silent
// device, which plays nothing but keeps every voice's state so tests can
// read it. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace snapfit {

using VoiceId = uint64_t;

// What a source asks of its voice besides the clip.
struct VoiceSettings {
  bool mute = false;
  bool loop = false;
  float volume = 1.0f;  // 0 to 1
  constexpr bool operator==(const VoiceSettings&) const = default;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // "silent", "sdl", ...: what the log and the state dump show.
  virtual std::string name() const = 0;
  // Starts `clip` on `voice` from its beginning, replacing whatever the voice
  // played. A clip the device cannot open is logged (once) and stays silent.
  virtual void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                    const VoiceSettings& settings) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // New mute, loop or volume for a voice, playing or not.
  virtual void Apply(VoiceId voice, const VoiceSettings& settings) = 0;
  // Playing, or paused with the application. Muted voices are playing.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // The source is gone: stop the voice and forget it.
  virtual void Release(VoiceId voice) = 0;
  // The application was paused (true) or resumed (false): every voice holds.
  virtual void SetPaused(bool paused) = 0;

  // A voice number never handed out before in this run.
  static VoiceId NewVoiceId();
};

// The device in use; the silent device until SetAudioDevice gives another.
AudioDevice& Audio();
// Replaces the device (nullptr: back to a fresh silent device). Set it before
// the first scene loads: voices started on the old device end with it.
void SetAudioDevice(std::unique_ptr<AudioDevice> device);

}  // namespace snapfit
