#include "menus/AddPicture.h"

#include <filesystem>

#include "audio/PlayButtonSound.h"
#include "board/BoardSave.h"
#include "board/KeptGames.h"
#include "board/XmlPuzzlesSave.h"
#include "menus/Levels.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PictureInbox.h"
#include "platform/storage/PicturesFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "settings/PictureStore.h"
#include "settings/Settings.h"

namespace snapfit {
namespace {

// Clearing the listeners first leaves one handler however often a button is wired. An empty
// reference is skipped.
void Wire(const Ref<Button>& button, std::function<void()> handler) {
  if (Button* b = button.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(handler));
  }
}

void Show(const Ref<SceneObject>& panel, bool shown) {
  if (SceneObject* p = panel.get()) p->SetActive(shown);
}

// The store keys of one own picture: its stars "set_<c>_p<id>" and its bests
// "best_time_p<id>_<grid>", "best_moves_p<id>_<grid>".
bool IsKeyOf(const std::string& key, const std::string& id) {
  const std::string part = "_p" + id;
  const size_t at = key.find(part);
  if (at == std::string::npos) return false;
  const size_t after = at + part.size();
  // The id must end where the key ends or at an underscore: for id "1", "set_0_p1" and
  // "best_time_p1_4" match, while "set_0_p12" does not.
  return after == key.size() || key[after] == '_';
}

}  // namespace

void AddPicture::Start() {
  playButtonSound = PlayButtonSound::Instance();
  settings = Settings::Instance();
  Wire(CloseAdd, [this] {
    Click();
    Show(PanelAdd, false);
  });
  Wire(CloseMessage, [this] {
    Click();
    Show(PanelMessage, false);
  });
  Wire(KeepPicture, [this] {
    Click();
    pendingRemove.clear();
    Show(PanelRemove, false);
  });
  Wire(ConfirmRemove, [this] {
    Click();
    Show(PanelRemove, false);
    // The id is taken out of pendingRemove before Remove runs, because a successful removal loads
    // a scene and ends this component. ShowMessage is reached only when Remove returned false,
    // which it does before any loading.
    const std::string id = pendingRemove;
    pendingRemove.clear();
    if (!id.empty() && !Remove(id)) ShowMessage("The picture could not be removed.");
  });
  Show(PanelAdd, false);
  Show(PanelMessage, false);
  Show(PanelRemove, false);
}

void AddPicture::Click() {
  if (PlayButtonSound* p = playButtonSound.get()) p->PlaySound();
}

void AddPicture::ShowMessage(const std::string& text) {
  if (Text* t = MessageText.get()) t->text = text;
  Show(PanelMessage, true);
}

void AddPicture::OpenAdd() {
  Click();
  if (PictureInbox::OpenPicker()) return;
  // The desktop: the pictures folder's "Snapfit" files, listed afresh at each
  // opening (the player may have put some there meanwhile).
  if (SceneObject* list = ListFiles.get()) {
    for (const auto& child : list->children()) Destroy(child.get());
    for (const std::string& path : PictureStore::OfferedFiles()) {
      SceneObject* item = Instantiate(PrefabFile, list);
      if (!item) break;
      SceneObject* labelObj = item->Find("Label");
      if (Text* label = labelObj ? labelObj->GetComponent<Text>() : nullptr)
        label->text = std::filesystem::path(path).filename().string();
      // The path is captured by value, since the handler runs long after this loop's string is
      // gone.
      if (auto* button = item->GetComponent<Button>())
        Wire(button, [this, path] {
          Click();
          Show(PanelAdd, false);
          PictureInbox::PushPath(path);
        });
    }
  }
  if (Text* hint = AddHint.get())
    hint->text = "Drop a JPEG or PNG file on this window, or put pictures in " +
                 PathJoin(PicturesFolder::Path(), "Snapfit") + " to see them here.";
  Show(PanelAdd, true);
}

void AddPicture::Update() {
  IncomingPicture in;
  if (!PictureInbox::Pop(in)) return;
  Settings* s = settings.get();
  if (!s) return;
  if (!in.refused.empty()) {
    Log::Error("AddPicture: " + in.refused + " Nothing was changed");
    ShowMessage(in.refused);
    return;
  }
  PictureStore& store = PictureStore::Global();
  const PictureStore::Added added = in.path.empty() ? store.Add(in.bytes, in.name)
                                                    : store.AddFile(in.path);
  // A picture added again may have brought the larger copy it lacked.
  if (!added.entry.largeFile.empty())
    s->OwnLargeSizes[added.entry.id] = {float(added.entry.largeWidth),
                                        float(added.entry.largeHeight)};
  if (!added.ok) {
    ShowMessage(added.message);
    return;
  }
  s->SpriteLevels.push_back(added.sprite);
  s->OwnIds.push_back(added.entry.id);
  Show(PanelAdd, false);
  // The grid shows the new tile where the player looks: scrolled to it and
  // marked. Without the grid, the menu opens again with it.
  if (Levels* levels = LevelGrid.get()) {
    levels->AddLevel(int(s->SpriteLevels.size()) - 1);
    return;
  }
  // A copy: loading between frames ends this component at once.
  const std::string scene = MenuScene;
  Engine::Current().LoadScene(scene);
}

void AddPicture::AskRemove(int l) {
  Settings* s = settings.get();
  const std::string* id = s ? s->OwnIdOf(l) : nullptr;
  if (!id) return;
  Click();
  pendingRemove = *id;
  const std::shared_ptr<Sprite>& sprite = s->SpriteLevels[size_t(l)];
  int inProgress = 0;
  for (const KeptGames::Game& g : KeptGames::List()) inProgress += g.level == "p" + *id;
  if (Text* t = RemoveText.get())
    t->text = "Remove \xE2\x80\x9C" + (sprite ? sprite->name : std::string("this picture")) +
              "\xE2\x80\x9D? Its stars, best times and " +
              (inProgress > 1    ? std::to_string(inProgress) + " games in progress go with it."
               : inProgress == 1 ? "game in progress go with it."
                                 : "saved game go with it.");
  Show(PanelRemove, true);
}

bool AddPicture::Remove(const std::string& idRef) {
  // A copy: the caller's string may be the entry of OwnIds erased below.
  const std::string id = idRef;
  Settings* s = settings.get();
  if (!s) return false;
  int at = -1;
  for (size_t i = 0; i < s->OwnIds.size(); ++i)
    if (s->OwnIds[i] == id) at = int(i);
  if (at < 0 || !PictureStore::Global().Remove(id)) return false;
  const int level = s->BundledLevels() + at;

  // Its games in progress go with it, the one on the board too.
  KeptGames::DropPicture("p" + id);
  if (s->GetLoading()) {
    std::string text;
    XmlPuzzlesSave doc;
    std::string error;
    if (ReadFile(BoardSave::SavePath(), text) && DeserializeXmlPuzzlesSave(text, doc, error) &&
        doc.picture == id)
      s->SetLoading(false);
  }
  // The stored choice keeps its picture: a later one moves up a place.
  const int chosen = s->GetLevel();
  if (chosen == level) {
    s->SetComplexity(Complexity::none);
    s->SetLevel(-1);
  } else if (chosen > level && chosen < int(s->SpriteLevels.size())) {
    s->SetLevel(chosen - 1);
  }
  s->SpriteLevels.erase(s->SpriteLevels.begin() + level);
  s->OwnIds.erase(s->OwnIds.begin() + at);
  s->OwnLargeSizes.erase(id);

  std::vector<std::string> keys;
  for (const auto& [key, value] : Prefs::Global().All())
    if (IsKeyOf(key, id)) keys.push_back(key);
  for (const std::string& key : keys) Prefs::Global().DeleteKey(key);
  Log::Info("AddPicture: removed the picture " + id + " with " + std::to_string(keys.size()) +
            " stars and bests");
  // A copy: loading between frames ends this component at once.
  const std::string scene = MenuScene;
  Engine::Current().LoadScene(scene);
  return true;
}

}  // namespace snapfit
