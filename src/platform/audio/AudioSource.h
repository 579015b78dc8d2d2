#pragma once
// A component that plays one clip at a time through the audio device: the
// clip, mute, loop and volume, Play, Stop and whether it is playing. Muting
// silences a playing clip without stopping it. The sound ends with the
// component (its object destroyed, its scene replaced).
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace snapfit {

class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // Destruction: stops the clip and frees the voice.
  void OnDestroy() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Another clip stops the one playing; Play starts the new one.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool mute() const { return settings_.mute; }
  void SetMute(bool mute);
  bool loop() const { return settings_.loop; }
  void SetLoop(bool loop);
  float volume() const { return settings_.volume; }
  // Clamped to 0..1.
  void SetVolume(float volume);

  // Starts the clip from its beginning (a playing clip restarts). Without a
  // clip nothing plays; that is logged once for this source. A clip whose
  // file is still to be fetched (the browser's music) starts when the file
  // arrives, unless stopped or changed before; one that cannot be fetched is
  // logged and stays silent.
  void Play();
  void Stop();
  bool isPlaying() const;

  // The device voice of this source (tests read the silent device with it).
  VoiceId voice() const { return voice_; }

 private:
  void Release();

  std::shared_ptr<AudioClip> clip_;
  VoiceSettings settings_;
  VoiceId voice_ = AudioDevice::NewVoiceId();
  bool released_ = false;
  bool reportedNoClip_ = false;
  // The clip waits for its file; Play starts it when the file is in.
  std::shared_ptr<AudioClip> waitingClip_;
};

}  // namespace snapfit
