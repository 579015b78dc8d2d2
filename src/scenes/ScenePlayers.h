#pragma once
// The music and click players each scene holds, set up alike in every scene;
// `isGame` gives their kind (the kept-player rules decide which survive).
namespace snapfit {

class PlayButtonSound;
class PlayFonMusic;
class Scene;

// A root object "Music": a looping AudioSource and a PlayFonMusic with the
// content's menu or game tracks.
PlayFonMusic* AddMusicPlayer(Scene& scene, bool isGame);
// A root object "ButtonSound": AudioSources with the click, the snap and the
// finish chime, and a PlayButtonSound playing them.
PlayButtonSound* AddClickPlayer(Scene& scene, bool isGame);

}  // namespace snapfit
