#pragma once
// The audio device of machines without sound and of tests: it plays nothing
// but keeps, for every voice, the clip, the settings, whether it is playing
// and how often it was started and stopped, so tests can read what the game
// asked for. A clip it is given plays until stopped: without decoding the
// file the device cannot know when a clip would end.
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace snapfit {

class SilentAudioDevice final : public AudioDevice {
 public:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // the clip last started
    VoiceSettings settings;
    bool playing = false;
    int starts = 0;  // calls of Play
    int stops = 0;   // calls of Stop that ended a playing clip
  };

  std::string name() const override { return "silent"; }
  void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
            const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void Apply(VoiceId voice, const VoiceSettings& settings) override;
  bool IsPlaying(VoiceId voice) const override;
  void Release(VoiceId voice) override;
  void SetPaused(bool paused) override { paused_ = paused; }

  // The voice's state, or nullptr for a voice never used or released.
  const Voice* voice(VoiceId id) const;
  // Voices playing now (muted ones included).
  int playingCount() const;
  bool paused() const { return paused_; }

 private:
  std::map<VoiceId, Voice> voices_;
  bool paused_ = false;
};

}  // namespace snapfit
