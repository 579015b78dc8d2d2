#include "settings/Settings.h"

#include "audio/PlayButtonSound.h"
#include "audio/PlayFonMusic.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/Prefs.h"
#include "settings/PrefKeys.h"

namespace snapfit {
namespace {

constexpr int kSleepTimeoutSeconds = 60;

Prefs& Store() { return Prefs::Global(); }

int Read(const PrefKey& key) { return Store().GetInt(key.name, key.whenAbsent); }
void Write(const PrefKey& key, int value) { Store().SetInt(key.name, value); }
// Present and non-zero.
bool ReadBool(const PrefKey& key) { return Store().GetInt(key.name, 0) != 0; }

}  // namespace

Ref<SceneObject> Settings::setingTransform;
Ref<Settings> Settings::settings;

void Settings::Awake() {
  Application::SetTargetFrameRate(Application::kDefaultFrameRate);
  Application::SetSleepTimeout(kSleepTimeoutSeconds);
  if (setingTransform) {
    Destroy(&gameObject());
    return;
  }
  DontDestroyOnLoad(&gameObject());
  setingTransform = &gameObject();

  for (const PrefKey* key : {&prefs::Music, &prefs::Sound})
    if (!Store().HasKey(key->name)) Write(*key, key->initial);
  // An absent "rate" becomes 0; a present one is left as it is.
  if (HasRateQ() != -1 && !Store().HasKey(prefs::Rate.name))
    Write(prefs::Rate, prefs::Rate.initial);
}

void Settings::Start() {
  playFonMusic = PlayFonMusic::Instance();
  playButtonSound = PlayButtonSound::Instance();
  followMusic_ = bool(playFonMusic);
  followClick_ = bool(playButtonSound);
  UpdMusic();
  UpdSound();
}

void Settings::Update() {
  // The kept players' objects are known to their classes, so following a
  // replacement costs no search. Only a player found at first activity is
  // followed.
  if (followMusic_)
    if (SceneObject* kept = PlayFonMusic::musicTransform.get()) {
      PlayFonMusic* p = playFonMusic.get();
      if (!p || &p->gameObject() != kept) {
        playFonMusic = kept->GetComponent<PlayFonMusic>();
        UpdMusic();
      }
    }
  if (followClick_)
    if (SceneObject* kept = PlayButtonSound::musicTransform.get()) {
      PlayButtonSound* p = playButtonSound.get();
      if (!p || &p->gameObject() != kept) {
        playButtonSound = kept->GetComponent<PlayButtonSound>();
        UpdSound();
      }
    }
}

Settings* Settings::Instance() {
  return LookupInstance(settings, "Error script class Settings not found in scene ");
}

Complexity Settings::GetComplexity() { return Complexity(Read(prefs::Complexity)); }
void Settings::SetComplexity(Complexity c) { Write(prefs::Complexity, int(c)); }
int Settings::GetLevel() { return Read(prefs::Level); }
void Settings::SetLevel(int l) { Write(prefs::Level, l); }

bool Settings::NextLevel() {
  const int c = int(GetComplexity());
  const int l = GetLevel();
  if (!HasLevelIndex(l) || (c != int(Complexity::none) && !HasComplexityIndex(c))) {
    Log::Error("Settings: NextLevel - the stored difficulty " + std::to_string(c) + " and level " +
               std::to_string(l) + " are not a game of the " + std::to_string(SpriteLevels.size()) +
               " pictures and " + std::to_string(SizeFieldComplexity.size()) +
               " difficulties; taking them as nothing chosen and going back to the menu");
    SetComplexity(Complexity::none);
    SetLevel(-1);
    return false;
  }
  SaveScore(c, l);
  if (l < int(SpriteLevels.size()) - 1) {
    SetLevel(l + 1);
    return true;
  }
  if (c == int(Complexity::heavy)) {
    SetComplexity(Complexity::none);
    SetLevel(-1);
    return false;
  }
  SetComplexity(Complexity(c + 1));
  SetLevel(0);
  return true;
}

void Settings::SaveScores() { SaveScore(int(GetComplexity()), GetLevel()); }

void Settings::SaveScore(int c, int l) { Store().SetInt(prefs::StarKey(c, l), 1); }

bool Settings::LoadScore(int c, int l) { return Store().GetInt(prefs::StarKey(c, l), 0) != 0; }

void Settings::SetMusic() {
  Write(prefs::Music, Store().GetInt(prefs::Music.name) == 0 ? 1 : 0);
  UpdMusic();
}

void Settings::SetSound() {
  Write(prefs::Sound, Store().GetInt(prefs::Sound.name) == 0 ? 1 : 0);
  UpdSound();
}

bool Settings::GetMusic() { return Read(prefs::Music) == 1; }
bool Settings::GetSound() { return Read(prefs::Sound) == 1; }

void Settings::UpdMusic() {
  if (PlayFonMusic* p = playFonMusic.get()) p->SetMute(!GetMusic());
}

void Settings::UpdSound() {
  if (PlayButtonSound* p = playButtonSound.get()) p->SetMute(!GetSound());
}

int Settings::HasRateQ() { return Store().HasKey(prefs::Rate.name) ? Read(prefs::Rate) : 0; }

bool Settings::HasFirstStart() { return ReadBool(prefs::FirstStart); }
void Settings::SetFirstStart() { Write(prefs::FirstStart, 1); }
void Settings::SetLoading(bool b) { Write(prefs::IsLoading, b ? 1 : 0); }
bool Settings::GetLoading() { return ReadBool(prefs::IsLoading); }
int Settings::GetBackgr() { return Read(prefs::Backgr); }
void Settings::SetBackgr(int l) { Write(prefs::Backgr, l); }
void Settings::SetPovorot(bool b) { Write(prefs::Povorot, b ? 1 : 0); }
bool Settings::GetPovorot() { return ReadBool(prefs::Povorot); }
bool Settings::HasCutSeed() { return Store().HasKey(prefs::CutSeed.name); }
int Settings::GetCutSeed() { return Read(prefs::CutSeed); }
void Settings::SetCutSeed(int seed) { Write(prefs::CutSeed, seed); }
bool Settings::HasOldSort() { return Store().HasKey(prefs::OldSort.name); }
int Settings::GetOldSort() { return Read(prefs::OldSort); }
void Settings::SetOldSort(int order) { Write(prefs::OldSort, order); }

void Settings::Delay(float waitTime, std::function<void()> act) {
  StartRoutine(DelayImpl(waitTime, std::move(act)));
}

void Settings::LoadingLevel(std::string nameLevel, std::function<void(float)> call) {
  StartRoutine(ProgressState(std::move(nameLevel), std::move(call)));
}

Routine Settings::DelayImpl(float waitTime, std::function<void()> act) {
  co_await WaitSeconds(waitTime);
  if (act) act();
}

Routine Settings::ProgressState(std::string nameLevel, std::function<void(float)> call) {
  co_await WaitSeconds(1.0f);
  // An unknown scene gives a load that is complete at once (the engine logs
  // it): the sequence ends without a call and the open scene stays.
  std::shared_ptr<AsyncLoad> load = Engine::Current().LoadSceneAsync(nameLevel);
  while (!load->isDone()) {
    if (call) call(load->progress() * 100.0f);
    co_await NextFrame();
  }
}

bool Settings::HasLevelIndex(int l) const { return l >= 0 && l < int(SpriteLevels.size()); }

bool Settings::HasComplexityIndex(int c) const {
  return c >= 0 && c < int(SizeFieldComplexity.size());
}

void Settings::ResetStatics() {
  setingTransform.reset();
  settings.reset();
}

}  // namespace snapfit
