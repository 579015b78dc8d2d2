// AudioSource on the silent device: what each call asks of its voice, and
// that a source's sound ends with its object.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"

namespace snapfit {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<SilentAudioDevice>();
    silent = device.get();
    SetAudioDevice(std::move(device));
    source = engine.CreateObject("speaker")->AddComponent<AudioSource>();
  }
  const SilentAudioDevice::Voice* voice() const { return silent->voice(source->voice()); }

  Engine engine;
  SilentAudioDevice* silent = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> song =
      AudioClip::Create("music/menu.ogg", AudioClip::LoadType::Streaming);
  std::shared_ptr<AudioClip> click =
      AudioClip::Create("sounds/click.wav", AudioClip::LoadType::InMemory);
};

TEST_F(AudioSourceTest, ClipNameIsTheFileStem) {
  EXPECT_EQ(song->name(), "menu");
  EXPECT_TRUE(song->streamed());
  EXPECT_FALSE(click->streamed());
  EXPECT_NE(song->id(), click->id());
}

TEST_F(AudioSourceTest, PlayCarriesClipAndSettingsAndMuteKeepsItPlaying) {
  source->SetClip(song);
  source->SetLoop(true);
  source->SetVolume(1.5f);
  source->Play();
  ASSERT_NE(voice(), nullptr);
  EXPECT_EQ(voice()->clip, song);
  EXPECT_EQ(voice()->settings, (VoiceSettings{false, true, 1.0f})) << "volume clamped to 1";

  source->SetMute(true);
  EXPECT_TRUE(voice()->settings.mute);
  EXPECT_TRUE(source->isPlaying()) << "muting does not stop the clip";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AnotherClipStopsThePlayingOne) {
  source->SetClip(song);
  source->Play();
  source->SetClip(click);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_EQ(voice()->clip, click);
  EXPECT_EQ(voice()->starts, 2);
}

TEST_F(AudioSourceTest, PlayWithoutClipPlaysNothingAndSaysSoOnce) {
  Log::Clear();
  source->Play();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Log::Count("AudioSource on \"speaker\" has no clip; nothing plays"), 1);
}

TEST_F(AudioSourceTest, DestroyingTheObjectReleasesTheVoice) {
  source->SetClip(song);
  source->Play();
  const VoiceId id = source->voice();
  Destroy(&source->gameObject());
  EXPECT_NE(silent->voice(id), nullptr) << "removal waits for the end of the frame";
  engine.Step(1.0 / 60);
  EXPECT_EQ(silent->voice(id), nullptr);
  EXPECT_EQ(silent->playingCount(), 0);
}

TEST_F(AudioSourceTest, NullDeviceGoesBackToSilent) {
  SetAudioDevice(nullptr);
  EXPECT_EQ(Audio().name(), "silent");
}

}  // namespace
}  // namespace snapfit
