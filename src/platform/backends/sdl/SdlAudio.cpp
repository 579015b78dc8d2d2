/*
 * Plays clips through SDL_mixer: streamed clips go to its single music stream, the others to a
 * fixed pool of mixer channels. Voices refer to what they started through owner records, which the
 * other calls check before they touch the mixer, since a channel or the music may have passed to
 * another voice. Loaded sounds are cached by path until the device is destroyed. Without a working
 * sound device, the factory returns a silent one instead.
 */
#include "platform/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <set>
#include <vector>

#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Log.h"

namespace snapfit {
namespace {

constexpr int kChannels = 16;  // clicks overlap little; music has its own stream

// Rounds to the nearest mixer step: with MIX_MAX_VOLUME at 128, a volume of 0.7 gives 89.6 + 0.5,
// cut to 90.
int MixerVolume(const VoiceSettings& s) {
  return s.mute ? 0 : int(s.volume * float(MIX_MAX_VOLUME) + 0.5f);
}

}  // namespace

struct SdlAudio::State {
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    int channel = -1;  // mixer channel of an in-memory clip
  };
  std::map<VoiceId, Voice> voices;
  std::map<std::string, Mix_Music*> music;  // by path; null: could not be opened
  std::map<std::string, Mix_Chunk*> chunks;
  // The voice that last started on each channel, 0 for none, so voice ids must not be 0. A sound
  // that ends by itself leaves its entry in place until the channel is used again.
  std::vector<VoiceId> channelOwner = std::vector<VoiceId>(kChannels, 0);
  VoiceId musicOwner = 0;
  bool reportedBusy = false;

  Mix_Music* MusicOf(const AudioClip& clip) {
    // A failed load stays in the map as null, so a bad path is tried and logged only once.
    auto [it, inserted] = music.try_emplace(clip.path(), nullptr);
    if (inserted) {
      // Opening the file first keeps SDL's reason (Mix_LoadMUS would replace it).
      SDL_RWops* file = SDL_RWFromFile(clip.path().c_str(), "rb");
      it->second = file ? Mix_LoadMUS_RW(file, /*freesrc=*/1) : nullptr;
      if (!it->second)
        Log::Error("Audio: cannot open the music \"" + clip.path() + "\" (" + Mix_GetError() +
                   "); it stays silent");
    }
    return it->second;
  }

  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    auto [it, inserted] = chunks.try_emplace(clip.path(), nullptr);
    if (inserted) {
      SDL_RWops* file = SDL_RWFromFile(clip.path().c_str(), "rb");
      it->second = file ? Mix_LoadWAV_RW(file, /*freesrc=*/1) : nullptr;
      if (!it->second)
        Log::Error("Audio: cannot open the sound \"" + clip.path() + "\" (" + Mix_GetError() +
                   "); it stays silent");
    }
    return it->second;
  }

  // A voice's channel number can be stale, so both sides must agree. If voice 3 finishes on
  // channel 5 and voice 7 then gets it, channelOwner[5] is 7 and stopping voice 3 leaves the new
  // sound alone.
  bool OwnsChannel(VoiceId id, const Voice& v) const {
    return v.channel >= 0 && channelOwner[size_t(v.channel)] == id;
  }

  void StopVoice(VoiceId id, Voice& v) {
    if (musicOwner == id) {
      Mix_HaltMusic();
      musicOwner = 0;
    }
    if (OwnsChannel(id, v)) {
      Mix_HaltChannel(v.channel);
      channelOwner[size_t(v.channel)] = 0;
    }
    v.channel = -1;
  }
};

std::unique_ptr<AudioDevice> SdlAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Audio: no sound device (") + SDL_GetError() +
              "); the game goes on without sound");
    return std::make_unique<SilentAudioDevice>();
  }
  // Ogg Vorbis for the music; WAV needs no decoder library.
  const int codecs = Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("Audio: no sound device (") + Mix_GetError() +
              "); the game goes on without sound");
    // Undoes only what has succeeded so far, as no SdlAudio exists whose destructor would do it.
    if (codecs) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentAudioDevice>();
  }
  if (!(codecs & MIX_INIT_OGG))
    Log::Info("Audio: SDL_mixer has no Ogg Vorbis decoder; .ogg music stays silent");
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<AudioDevice>(new SdlAudio());
}

SdlAudio::SdlAudio() : s_(std::make_unique<State>()) {}

SdlAudio::~SdlAudio() {
  // Playback stops before the music and chunks are freed, and they are freed before the mixer
  // closes.
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  for (auto& [path, m] : s_->music)
    if (m) Mix_FreeMusic(m);
  for (auto& [path, c] : s_->chunks)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                    const VoiceSettings& settings) {
  State::Voice& v = s_->voices[voice];
  // Read before v changes below; -1 lets the mixer pick a free channel.
  const int ownChannel = s_->OwnsChannel(voice, v) ? v.channel : -1;
  if (s_->musicOwner == voice) {
    Mix_HaltMusic();
    s_->musicOwner = 0;
  }
  v.clip = clip;
  v.settings = settings;
  if (!clip) return;

  if (clip->streamed()) {
    // A voice sounds in one place at a time, so its channel is given up before it moves to the
    // music stream.
    if (ownChannel >= 0) {
      Mix_HaltChannel(ownChannel);
      s_->channelOwner[size_t(ownChannel)] = 0;
    }
    v.channel = -1;
    Mix_Music* m = s_->MusicOf(*clip);
    if (!m) return;
    Mix_VolumeMusic(MixerVolume(settings));
    // -1 repeats for ever; 1 plays once.
    if (Mix_PlayMusic(m, settings.loop ? -1 : 1) != 0) {
      Log::Error("Audio: cannot play the music \"" + clip->path() + "\" (" + Mix_GetError() + ")");
      return;
    }
    // Taking over the stream makes the previous owner count as stopped, without touching its voice
    // entry.
    s_->musicOwner = voice;
    return;
  }

  Mix_Chunk* c = s_->ChunkOf(*clip);
  if (!c) return;
  // On its own channel the new start cuts the old one off; else a free channel.
  const int channel = Mix_PlayChannel(ownChannel, c, settings.loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) {
    if (!s_->reportedBusy) {
      s_->reportedBusy = true;
      Log::Info("Audio: every mixer channel is busy; a sound was skipped");
    }
    v.channel = -1;
    return;
  }
  Mix_Volume(channel, MixerVolume(settings));
  s_->channelOwner[size_t(channel)] = voice;
  v.channel = channel;
}

void SdlAudio::Stop(VoiceId voice) {
  auto it = s_->voices.find(voice);
  if (it != s_->voices.end()) s_->StopVoice(voice, it->second);
}

// Only the volume and mute reach a sound already running; a changed loop setting does not alter
// it.
void SdlAudio::Apply(VoiceId voice, const VoiceSettings& settings) {
  State::Voice& v = s_->voices[voice];
  v.settings = settings;
  if (s_->musicOwner == voice) Mix_VolumeMusic(MixerVolume(settings));
  if (s_->OwnsChannel(voice, v)) Mix_Volume(v.channel, MixerVolume(settings));
}

// A paused sound still counts as playing, because SDL_mixer reports paused channels and music as
// active.
bool SdlAudio::IsPlaying(VoiceId voice) const {
  auto it = s_->voices.find(voice);
  if (it == s_->voices.end()) return false;
  if (s_->musicOwner == voice) return Mix_PlayingMusic() != 0;
  return s_->OwnsChannel(voice, it->second) && Mix_Playing(it->second.channel) != 0;
}

void SdlAudio::Release(VoiceId voice) {
  auto it = s_->voices.find(voice);
  if (it == s_->voices.end()) return;
  s_->StopVoice(voice, it->second);
  s_->voices.erase(it);
}

void SdlAudio::SetPaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace snapfit
