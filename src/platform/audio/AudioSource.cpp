/*
 * Passes a component's clip and settings to one voice of the audio device, holding back a start
 * until the clip's file has arrived. Play either starts the voice at once or leaves the clip in
 * waitingClip_ for a callback, which starts it only if that field still holds the same clip. Stop
 * and a change of clip cancel a pending start by clearing the field. Once released_ is set, the
 * voice gets no further calls.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/AssetFetch.h"

namespace snapfit {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { Release(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
  // OnDestroy and the destructor both come here, but the voice is given back once.
  if (released_) return;
  released_ = true;
  Audio().Release(voice_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (isPlaying()) Stop();
  // A source still waiting for its file may not be playing, which skips the Stop above, so the
  // pending start is cancelled here.
  waitingClip_.reset();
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
  // Music waits its turn behind the pictures a screen needs.
  const AssetFetch::Status file = AssetFetch::RequestLater(clip_->path());
  if (file.state == AssetFetch::State::Fetching || file.state == AssetFetch::State::Failed) {
    // Repeated Play calls during one wait add no second callback. After Stop and Play two can be
    // pending: the first to run clears waitingClip_, so the other returns without restarting the
    // sound.
    const bool asked = waitingClip_ == clip_;
    waitingClip_ = clip_;
    if (asked) return;
    Ref<AudioSource> self(this);
    AssetFetch::WhenReadyLater(clip_->path(), [self, clip = clip_](const AssetFetch::Status& s) {
      AudioSource* source = self.get();
      if (!source || source->waitingClip_ != clip) return;  // gone, stopped or changed
      source->waitingClip_.reset();
      if (s.state != AssetFetch::State::Local) {
        Log::Error("AudioSource: the sound file " + clip->path() + " could not be fetched (" +
                   (s.error.empty() ? std::string("it is not on the server") : s.error) +
                   "); \"" + source->gameObject().path() + "\" stays silent");
        return;
      }
      // Settings are read on arrival, so a mute or volume set during the wait counts.
      if (!source->released_) Audio().Play(source->voice_, clip, source->settings_);
    });
    return;
  }
  Audio().Play(voice_, clip_, settings_);
}

void AudioSource::Stop() {
  waitingClip_.reset();
  if (!released_) Audio().Stop(voice_);
}

bool AudioSource::isPlaying() const { return !released_ && Audio().IsPlaying(voice_); }

}  // namespace snapfit
