// The SDL_mixer device with SDL's dummy audio driver (no sound card needed):
// the bundled music streams, the click plays from memory; and a device that
// cannot open gives the silent device with one log line.
#include "platform/backends/sdl/SdlAudio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace snapfit {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver final {
 public:
  explicit AudioDriver(const char* driver) {
    if (const char* old = ::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
    ::setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriver() {
    if (had_) {
      ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

std::string Asset(const std::string& file) {
  return std::string(SNAPFIT_SOURCE_DIR) + "/assets/" + file;
}

TEST(SdlAudioTest, PlaysStreamedMusicAndInMemoryClicks) {
  AudioDriver driver("dummy");
  Log::Clear();
  std::unique_ptr<AudioDevice> device = SdlAudio::Open();
  ASSERT_EQ(device->name(), "sdl") << (Log::Entries().empty() ? "" : Log::Entries().back().text);
  auto music = AudioClip::Create(Asset("music/menu.ogg"), AudioClip::LoadType::Streaming);
  auto click = AudioClip::Create(Asset("sounds/click.wav"), AudioClip::LoadType::InMemory);
  const VoiceId m = AudioDevice::NewVoiceId(), c = AudioDevice::NewVoiceId();

  device->Play(m, music, {true, true, 1.0f});  // muted, looping
  device->Play(c, click, {});
  EXPECT_TRUE(device->IsPlaying(m)) << "a muted clip still plays";
  EXPECT_TRUE(device->IsPlaying(c));
  device->Apply(m, {false, true, 0.5f});
  EXPECT_TRUE(device->IsPlaying(m));

  device->Play(c, click, {});  // restarts on its own channel
  EXPECT_TRUE(device->IsPlaying(c));
  device->Stop(c);
  EXPECT_FALSE(device->IsPlaying(c));

  // A second streamed voice takes the one music stream over.
  const VoiceId m2 = AudioDevice::NewVoiceId();
  device->Play(m2, music, {false, false, 1.0f});
  EXPECT_TRUE(device->IsPlaying(m2));
  EXPECT_FALSE(device->IsPlaying(m));
  device->Release(m2);
  EXPECT_FALSE(device->IsPlaying(m2));
  EXPECT_FALSE(Log::Contains("Audio: cannot"));
}

TEST(SdlAudioTest, MissingFileStaysSilentAndIsLoggedOnce) {
  AudioDriver driver("dummy");
  std::unique_ptr<AudioDevice> device = SdlAudio::Open();
  ASSERT_EQ(device->name(), "sdl");
  Log::Clear();
  auto missing = AudioClip::Create(Asset("sounds/none.wav"), AudioClip::LoadType::InMemory);
  const VoiceId v = AudioDevice::NewVoiceId();
  device->Play(v, missing, {});
  device->Play(v, missing, {});
  EXPECT_FALSE(device->IsPlaying(v));
  int lines = 0;
  for (const LogEntry& e : Log::Entries()) lines += e.text.find("none.wav") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(SdlAudioTest, NoDeviceGivesTheSilentDeviceAndOneLogLine) {
  AudioDriver driver("no-such-driver");
  Log::Clear();
  std::unique_ptr<AudioDevice> device = SdlAudio::Open();
  EXPECT_EQ(device->name(), "silent");
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_NE(Log::Entries()[0].text.find("no sound device"), std::string::npos);
}

}  // namespace
}  // namespace snapfit
