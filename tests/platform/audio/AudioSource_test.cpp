// AudioSource on the silent device: what each call asks of its voice, and
// that a source's sound ends with its object.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFetch.h"

namespace snapfit {
namespace {

// Drives one AudioSource against a recording device, so a test can read which clip, settings and
// start count reached the source's voice without any sound. The fixture installs a fresh silent
// device before it creates the source, and voice() looks up the source's current entry there. Most
// tests call the source and then inspect that entry. The last one also replaces the asset fetcher
// and pumps it by hand, so that a clip's file arrives, fails or is no longer wanted at a chosen
// moment.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<SilentAudioDevice>();
    // Taken before the move below empties the unique_ptr; from then on this pointer only borrows
    // the device and is valid until another device is installed.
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
  // An assertion that ends the test here, since the next lines dereference the result.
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
  // Both clips go through the same voice entry, so its count adds up: one start for the song, one
  // for the click.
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
  // Copied now because the source goes with its object in the Step below and cannot be asked for
  // its voice afterwards.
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

// A clip whose file the platform still has to fetch (the browser's music):
// Play waits for it (its fetch after the others) and starts it when it arrives; Stop before that, or a
// fetch that fails (logged), leaves the source silent.
class WaitingSource final : public AssetFetch::Source {
 public:
  bool Knows(const std::string& path) const override { return path == "far/song.ogg"; }
  // Leaves the fetch under way until the test overwrites the status by hand; Poll reports whatever
  // was last set.
  void Start(const std::string&) override { status = {AssetFetch::State::Fetching, 0, ""}; }
  AssetFetch::Status Poll(const std::string&) override { return status; }
  bool Reachable(const std::string&) const override { return true; }
  AssetFetch::Status status;
};

TEST_F(AudioSourceTest, AClipStillToBeFetchedStartsWhenItsFileArrives) {
  auto fetcher = std::make_unique<WaitingSource>();
  WaitingSource* far = fetcher.get();
  AssetFetch::Install(std::move(fetcher));
  auto farSong = AudioClip::Create("far/song.ogg", AudioClip::LoadType::Streaming);
  // Each pass uses the same source and clip, so it relies on the reset at the end of the pass
  // before.
  for (const char* end : {"arrives", "stopped first", "fails"}) {
    SCOPED_TRACE(end);
    source->SetClip(farSong);
    source->Play();
    // A second Play while waiting must not disturb the first; the clip still starts, or fails with
    // a single log line.
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "waiting";
    // Music waits its turn: fetched once no other fetch has been under way for a while.
    for (int f = 0; f < AssetFetch::kQuietPumps; ++f) AssetFetch::Pump();
    EXPECT_EQ(far->status.state, AssetFetch::State::Fetching) << "its fetch started";
    const std::string e = end;
    if (e == "stopped first") source->Stop();
    far->status = e == "fails" ? AssetFetch::Status{AssetFetch::State::Failed, 0, "404"}
                               : AssetFetch::Status{AssetFetch::State::Local, 1, ""};
    // Cleared just before the deciding pump, so the count below covers only what the fetch's
    // outcome logs: one line for a failure, none otherwise.
    Log::Clear();
    AssetFetch::Pump();
    EXPECT_EQ(source->isPlaying(), e == "arrives");
    if (e == "arrives") {
      EXPECT_EQ(voice()->clip, farSong);
    }
    EXPECT_EQ(Log::Entries().size(), e == "fails" ? 1u : 0u);
    source->Stop();
    // Back to the default status, so the next pass does not begin with this one's Local or Failed
    // result.
    far->status = {};
  }
  // The fetcher is installed globally and would otherwise outlive this test; `far` must not be
  // used after this.
  AssetFetch::Install(nullptr);
}

}  // namespace
}  // namespace snapfit
