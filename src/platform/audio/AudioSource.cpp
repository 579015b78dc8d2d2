#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace snapfit {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { Release(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
  if (released_) return;
  released_ = true;
  Audio().Release(voice_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (isPlaying()) Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetMute(bool mute) {
  settings_.mute = mute;
  if (!released_) Audio().Apply(voice_, settings_);
}

void AudioSource::SetLoop(bool loop) {
  settings_.loop = loop;
  if (!released_) Audio().Apply(voice_, settings_);
}

void AudioSource::SetVolume(float volume) {
  settings_.volume = std::clamp(volume, 0.0f, 1.0f);
  if (!released_) Audio().Apply(voice_, settings_);
}

void AudioSource::Play() {
  if (released_) return;
  if (!clip_) {
    if (!reportedNoClip_) {
      reportedNoClip_ = true;
      Log::Info("AudioSource on \"" + gameObject().path() + "\" has no clip; nothing plays");
    }
    return;
  }
  Audio().Play(voice_, clip_, settings_);
}

void AudioSource::Stop() {
  if (!released_) Audio().Stop(voice_);
}

bool AudioSource::isPlaying() const { return !released_ && Audio().IsPlaying(voice_); }

}  // namespace snapfit
