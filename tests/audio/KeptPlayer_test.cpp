// The kept-player rules of the music and click players, for both classes:
// the first player is kept whatever its kind, a duplicate of the kept kind
// removes itself, a player of the other kind replaces the kept one. Scenes
// are switched through the engine with a fixed clock; the silent audio
// device records what each voice was asked to do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"

namespace snapfit {
namespace {

// Length of the fixed step the tests hand to engine.Step. Frames advance only when a test steps
// the engine, so nothing here waits on real time.
constexpr double kFrame = 1.0 / 60;

// Makes a new clip on each call, which is why the tests compare clips by path and not by pointer.
// Music keeps the streamed default; the click restart test passes false to get an in-memory clip.
std::shared_ptr<AudioClip> Clip(const std::string& path, bool streamed = true) {
  return AudioClip::Create(
      path, streamed ? AudioClip::LoadType::Streaming : AudioClip::LoadType::InMemory);
}

// How each class is made and read, so one test body covers both.
struct MusicKind {
  using Player = PlayFonMusic;
  // Ends in a space because the test appends the scene name and an exclamation mark before
  // searching the log.
  static constexpr const char* kMissingText = "Error PlayFonMusic script class not found in scene ";
  // The tracks go into the player's own list and the source is left without a clip. isGame, Music
  // and Musics are assigned after AddComponent, so the player's start-up has to run later than
  // this builder to see them.
  static Player* Make(Scene& scene, bool isGame, std::vector<std::shared_ptr<AudioClip>> clips) {
    SceneObject* obj = scene.CreateObject(isGame ? "GameMusic" : "MenuMusic");
    auto* source = obj->AddComponent<AudioSource>();
    auto* p = obj->AddComponent<PlayFonMusic>();
    p->isGame = isGame;
    p->Music = source;
    p->Musics = std::move(clips);
    return p;
  }
  static AudioSource* Source(Player* p) { return p->Music.get(); }
  // Returned by reference to the class's static, as is the menu flag below. Both are shared by the
  // whole test process, so they outlive a single test unless reset.
  static Ref<SceneObject>& Kept() { return PlayFonMusic::musicTransform; }
  static bool& IsMenu() { return PlayFonMusic::isMenu; }
  static void Reset() { PlayFonMusic::ResetStatics(); }
  static Player* Instance() { return PlayFonMusic::Instance(); }
};

struct ClickKind {
  using Player = PlayButtonSound;
  static constexpr const char* kMissingText =
      "Error script class PlayButtonSound not found in scene ";
  // A click player has no track list, so the first clip is set on the source itself and further
  // ones are ignored. An empty list leaves the source without a clip.
  static Player* Make(Scene& scene, bool isGame, std::vector<std::shared_ptr<AudioClip>> clips) {
    SceneObject* obj = scene.CreateObject(isGame ? "GameClick" : "MenuClick");
    auto* source = obj->AddComponent<AudioSource>();
    if (!clips.empty()) source->SetClip(clips.front());
    auto* p = obj->AddComponent<PlayButtonSound>();
    p->isGame = isGame;
    p->Sound = source;
    return p;
  }
  static AudioSource* Source(Player* p) { return p->Sound.get(); }
  static Ref<SceneObject>& Kept() { return PlayButtonSound::musicTransform; }
  static bool& IsMenu() { return PlayButtonSound::isMenu; }
  static void Reset() { PlayButtonSound::ResetStatics(); }
  static Player* Instance() { return PlayButtonSound::Instance(); }
};

template <class Kind>
class KeptPlayerTest : public ::testing::Test {
 protected:
  using Player = typename Kind::Player;

  // Clears the statics of both classes, since a test for one kind may also create a player of the
  // other. The log is emptied so that message counts cover this test alone.
  void SetUp() override {
    Kind::Reset();
    PlayFonMusic::ResetStatics();
    PlayButtonSound::ResetStatics();
    auto device = std::make_unique<SilentAudioDevice>();
    // The raw pointer is taken before the move, because ownership then passes to SetAudioDevice.
    // It is valid only while that device stays installed.
    silent = device.get();
    SetAudioDevice(std::move(device));
    Log::Clear();
  }
  // Runs before the fixture's members are destroyed, so the static reference to the kept object is
  // dropped while the engine still exists.
  void TearDown() override { Kind::Reset(); }

  // Ends every kept object and forgets the kept player, as at the start of a run.
  void ClearKept() {
    // Kept objects survive scene loads, so they must be destroyed explicitly. The step lets the
    // destruction take effect before the statics are reset; otherwise an old player could linger
    // into the next round.
    for (const auto& root : engine.keptScene().roots()) engine.Destroy(root.get());
    engine.Step(kFrame);
    Kind::Reset();
  }

  // Registers a scene holding one player of the kind and opens it; the
  // player made is returned through the Ref once the scene is built.
  Ref<Player> Open(const std::string& scene, bool isGame,
                   std::vector<std::shared_ptr<AudioClip>> clips) {
    // The builder captures this local by reference and the clips by value. The scene must
    // therefore be loaded only inside this call, while the local is alive.
    Ref<Player> made;
    engine.RegisterScene(
        scene, {[&made, isGame, clips](Scene& s) { made = Kind::Make(s, isGame, clips); }});
    engine.LoadScene(scene);
    // One full frame is needed for a duplicate to be gone: it is destroyed at the end of its first
    // frame, and the returned Ref then reads as null.
    engine.Step(kFrame);
    return made;
  }

  Engine engine;
  SilentAudioDevice* silent = nullptr;
};

using Kinds = ::testing::Types<MusicKind, ClickKind>;
// Instantiates each typed test once per kind; with the loops over isGame inside, the keeping rules
// are checked for four combinations.
TYPED_TEST_SUITE(KeptPlayerTest, Kinds);

TYPED_TEST(KeptPlayerTest, FirstPlayerIsKeptWhateverItsKind) {
  for (bool isGame : {false, true}) {
    SCOPED_TRACE(isGame ? "game player first" : "menu player first");
    this->ClearKept();
    auto p = this->Open(isGame ? "G" : "M", isGame, {Clip("a.ogg")});
    ASSERT_TRUE(p);
    EXPECT_EQ(TypeParam::Kept().get(), &p->gameObject());
    EXPECT_EQ(p->gameObject().scene(), &this->engine.keptScene());
    EXPECT_EQ(TypeParam::IsMenu(), !isGame);
    // It survives the next scene load.
    this->engine.RegisterScene("Empty", {[](Scene&) {}});
    this->engine.LoadScene("Empty");
    this->engine.Step(kFrame);
    EXPECT_TRUE(p);
  }
}

// The voice is looked up by id before and after the second scene. A click player has no voice
// until it plays, so a null lookup counts as 0 starts; for music the count must stay at its
// earlier value.
TYPED_TEST(KeptPlayerTest, SameKindDuplicateRemovesItselfAndKeptOneGoesOn) {
  for (bool isGame : {false, true}) {
    SCOPED_TRACE(isGame ? "game players" : "menu players");
    this->ClearKept();
    auto kept = this->Open("A", isGame, {Clip("first.ogg")});
    ASSERT_TRUE(kept);
    const VoiceId keptVoice = TypeParam::Source(kept.get())->voice();
    const int startsBefore =
        this->silent->voice(keptVoice) ? this->silent->voice(keptVoice)->starts : 0;

    auto duplicate = this->Open("B", isGame, {Clip("second.ogg")});
    EXPECT_FALSE(duplicate) << "the duplicate is destroyed at the end of its first frame";
    ASSERT_TRUE(kept);
    EXPECT_EQ(TypeParam::Kept().get(), &kept->gameObject());
    EXPECT_EQ(TypeParam::IsMenu(), !isGame);
    const auto* v = this->silent->voice(keptVoice);
    const int startsAfter = v ? v->starts : 0;
    EXPECT_EQ(startsAfter, startsBefore) << "the kept player was not restarted";
    if constexpr (std::is_same_v<TypeParam, MusicKind>) {
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(v->playing);
      EXPECT_EQ(v->clip->path(), "first.ogg");
      EXPECT_EQ(this->silent->playingCount(), 1) << "the duplicate never played";
    }
  }
}

TYPED_TEST(KeptPlayerTest, OtherKindReplacesKeptPlayer) {
  for (bool firstIsGame : {false, true}) {
    SCOPED_TRACE(firstIsGame ? "game kept, menu arrives" : "menu kept, game arrives");
    this->ClearKept();
    auto old = this->Open("A", firstIsGame, {Clip("old.ogg")});
    ASSERT_TRUE(old);
    const VoiceId oldVoice = TypeParam::Source(old.get())->voice();
    // Unmuting the old player makes the later mute check meaningful: the replacement cannot have
    // become muted by taking over the old player's state.
    TypeParam::Source(old.get())->SetMute(false);  // as Settings would

    auto replacement = this->Open("B", !firstIsGame, {Clip("new.ogg")});
    EXPECT_FALSE(old) << "the kept player's object is destroyed";
    ASSERT_TRUE(replacement);
    EXPECT_EQ(TypeParam::Kept().get(), &replacement->gameObject());
    EXPECT_EQ(replacement->gameObject().scene(), &this->engine.keptScene());
    // The replacement has isGame equal to !firstIsGame, so the menu flag must equal firstIsGame.
    // With a game player kept first (true), a menu player arrives and the flag becomes true.
    EXPECT_EQ(TypeParam::IsMenu(), firstIsGame);
    EXPECT_EQ(this->silent->voice(oldVoice), nullptr) << "the old voice was released";
    if constexpr (std::is_same_v<TypeParam, MusicKind>) {
      AudioSource* src = TypeParam::Source(replacement.get());
      EXPECT_TRUE(src->isPlaying());
      EXPECT_TRUE(src->mute()) << "a replacing music player starts muted";
      EXPECT_EQ(src->clip()->path(), "new.ogg");
    }
  }
}

// SetUp left no kept player, so the first Instance call returns null and logs once, ending in
// "scene Levels!". After a player is opened, the same call returns it.
TYPED_TEST(KeptPlayerTest, InstanceFindsKeptPlayerOrLogsTheSceneName) {
  this->engine.RegisterScene("Levels", {[](Scene&) {}});
  this->engine.LoadScene("Levels");
  EXPECT_EQ(TypeParam::Instance(), nullptr);
  EXPECT_EQ(Log::Count(std::string(TypeParam::kMissingText) + "Levels!"), 1);

  auto p = this->Open("WithPlayer", false, {Clip("a.ogg")});
  EXPECT_EQ(TypeParam::Instance(), p.get());
}

// ---- Music only ----

using MusicTest = KeptPlayerTest<MusicKind>;

TEST_F(MusicTest, KeptPlayerStartsMutedAndPlaying) {
  auto p = Open("A", false, {Clip("a.ogg")});
  ASSERT_TRUE(p);
  const auto* v = silent->voice(p->Music->voice());
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->playing);
  EXPECT_TRUE(v->settings.mute);
  // Muting does not hold playback back: the voice is started once and runs silently.
  EXPECT_EQ(v->starts, 1);
}

TEST_F(MusicTest, TrackIsChosenAmongAllClipsAndASingleClipAlways) {
  const std::vector<std::shared_ptr<AudioClip>> three{Clip("0.ogg"), Clip("1.ogg"), Clip("2.ogg")};
  const std::vector<std::shared_ptr<AudioClip>> one{Clip("only.ogg")};
  std::vector<int> seen(3, 0);
  // Fixed seeds make the outcome repeatable. The scene name joins the seed and the list size, so
  // seed 1 gives "S13" and "S11" and no name is used twice.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    for (const auto* clips : {&three, &one}) {
      ClearKept();
      // Seeded after ClearKept, which steps the engine, so that nothing there can draw from the
      // generator between seeding and the choice of track.
      engine.random().Seed(seed);
      auto p = Open("S" + std::to_string(seed) + std::to_string(clips->size()), false, *clips);
      ASSERT_TRUE(p);
      const std::string chosen = p->Music->clip()->path();
      if (clips == &one) {
        EXPECT_EQ(chosen, "only.ogg");
      } else {
        // The first character of the file name is the track's index: "2.ogg" gives '2' - '0' = 2.
        ++seen[size_t(chosen[0] - '0')];
      }
    }
  }
  for (int n : seen) EXPECT_GT(n, 0) << "every track can be chosen";
}

TEST_F(MusicTest, EmptyTrackListPlaysTheSourcesOwnClipMuted) {
  Ref<PlayFonMusic> made;
  engine.RegisterScene("A", {[&made](Scene& s) {
                         made = MusicKind::Make(s, false, {});
                         // Set inside the builder, before the player starts. The checks follow
                         // LoadScene without a Step, so choosing and starting the track must
                         // already happen during the load.
                         made->Music->SetClip(Clip("preset.ogg"));
                       }});
  engine.LoadScene("A");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Music->clip()->path(), "preset.ogg");
  EXPECT_TRUE(made->Music->isPlaying());
  EXPECT_TRUE(made->Music->mute());
}

// ---- Click only ----

using ClickTest = KeptPlayerTest<ClickKind>;

TEST_F(ClickTest, PlaySoundRestartsTheClickInsteadOfOverlapping) {
  auto p = Open("A", false, {Clip("click.wav", false)});
  ASSERT_TRUE(p);
  // The id is read before any voice exists and must stay the same across both clicks for the
  // lookup below to work.
  const VoiceId voice = p->Sound->voice();
  EXPECT_EQ(silent->voice(voice), nullptr) << "the click player plays nothing on creation";

  p->PlaySound();
  p->PlaySound();
  const auto* v = silent->voice(voice);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->starts, 2);
  // The first click finds nothing to stop: 1 start, 0 stops. The second stops it and starts again:
  // 2 starts, 1 stop.
  EXPECT_EQ(v->stops, 1) << "the second click stopped the first";
  EXPECT_EQ(silent->playingCount(), 1);
}

TEST_F(ClickTest, PlayersWithoutASourceDoNothing) {
  Ref<PlayButtonSound> click;
  Ref<PlayFonMusic> music;
  engine.RegisterScene("A", {[&](Scene& s) {
                         click = s.CreateObject("c")->AddComponent<PlayButtonSound>();
                         music = s.CreateObject("m")->AddComponent<PlayFonMusic>();
                         // The music player does get a track, so the missing source is the only
                         // reason for silence. Both players must load and take every call below
                         // without a source.
                         music->Musics = {Clip("a.ogg")};
                       }});
  engine.LoadScene("A");
  ASSERT_TRUE(click);
  ASSERT_TRUE(music);
  click->PlaySound();
  click->SetMute(true);
  music->PlayMusic();
  music->SetMute(false);
  EXPECT_EQ(silent->playingCount(), 0);
}

}  // namespace
}  // namespace snapfit
