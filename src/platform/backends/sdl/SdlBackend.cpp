#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/GlContext.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/PageBufferPool.h"
#include "platform/gfx/Screen.h"
#include "platform/input/TextInput.h"
#include "platform/services/Share.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PictureInbox.h"

namespace snapfit {
namespace {

constexpr double kMaxFrameTime = 0.1;
constexpr int kDefaultPacingRate = 60;
constexpr int kMinimisedRate = 10;

int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
  Share::SetSharer(nullptr);
  Share::SetPaster(nullptr);
  // GL objects go while their context is still current, then the window.
  if (audioOpened_) SetAudioDevice(nullptr);  // closes the mixer before SDL ends
  if (sdlStarted_) TextInput::SetDriver({});
  if (context_) context_->MakeCurrent();
  renderer_.reset();
  context_.reset();
  if (sdlStarted_) SDL_Quit();
}

void SdlBackend::InstallDataFolderDefault() {
  DataFolder::SetDefaultProvider([] {
    // An empty organisation gives <user data>/<product>/ (e.g. ~/.local/share/Snapfit/).
    char* path = SDL_GetPrefPath("", Application::productName().c_str());
    if (!path) {
      Log::Error(std::string("SDL_GetPrefPath failed: ") + SDL_GetError());
      return std::string();
    }
    std::string folder(path);
    SDL_free(path);
    return folder;
  });
}

bool SdlBackend::Init(const BackendOptions& options, std::string* error) {
  // Touches arrive as touches only and the mouse as the mouse only: the game
  // tells presses of each kind apart itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The program handles SIGINT and SIGTERM itself (a clean quit).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("SDL could not start its video: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // Dropped files are how the desktop adds a picture.
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  // Without a display SDL falls back to a driver that shows nothing; a window
  // nobody can see is only wanted when asked for by name (tests, CI).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    if (error) {
      *error = "no display found: SDL fell back to its \"" + driver +
               "\" video driver, which shows nothing (set SDL_VIDEODRIVER=" + driver +
               " to run so on purpose)";
    }
    return false;
  }

  std::string why;
  context_ = GlContext::Create(options.width, options.height, /*visible=*/true, &why);
  if (!context_) {
    if (error) *error = "no window with OpenGL ES 2.0: " + why;
    return false;
  }
  renderer_ = GlRenderer::Create(&why);
  if (!renderer_) {
    if (error) *error = "the OpenGL ES 2.0 renderer could not start: " + why;
    return false;
  }
  auto* window = static_cast<SDL_Window*>(context_->window());
  SDL_SetWindowTitle(window, Application::productName().c_str());
  SDL_SetWindowMinimumSize(window, 160, 160);
  UpdateScreenSize();
  UpdateScreenDensity();

  // Text only while a field asks for it (SDL starts it with the window on a
  // desktop): the input method's window then sits under the field.
  SDL_StopTextInput();
  auto placeIme = [this](const Rect& r) {
    SDL_Rect at{int(r.x / pixelsPerPointX_),
                int((float(screenHeight_) - r.y - r.height) / pixelsPerPointY_),
                int(r.width / pixelsPerPointX_), int(r.height / pixelsPerPointY_)};
    SDL_SetTextInputRect(&at);
  };
  TextInput::SetDriver({[placeIme](const TextInput::Request& r) {
                          placeIme(r.screen);
                          SDL_StartTextInput();
                        },
                        [] { SDL_StopTextInput(); }, placeIme, false});

  // Sound through SDL_mixer; without a sound device this stays silent and
  // says so once.
  SetAudioDevice(SdlAudio::Open());
  // A shared text goes to the clipboard, for the player to paste anywhere.
  Share::SetSharer([](const std::string&, const std::string& text, const std::string&) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
      Log::Error(std::string("Share - the clipboard refused the text (") + SDL_GetError() +
                 "); it is only shown on screen");
      return Share::Outcome::counted;
    }
    return Share::Outcome::copied;
  });
  Share::SetPaster([](const Share::Done& done) {
    char* text = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
    const std::string got = text ? text : "";
    SDL_free(text);
    done(got);
  });
  audioOpened_ = true;

  lastFrameCounter_ = 0;
  lastPresentCounter_ = SDL_GetPerformanceCounter();
  return true;
}

Renderer* SdlBackend::renderer() { return renderer_.get(); }

void SdlBackend::UpdateScreenSize() {
  auto* window = static_cast<SDL_Window*>(context_->window());
  const GlContext::Size px = context_->drawableSize();
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  screenWidth_ = std::max(px.width, 1);
  screenHeight_ = std::max(px.height, 1);
  pixelsPerPointX_ = w > 0 ? float(screenWidth_) / float(w) : 1.0f;
  pixelsPerPointY_ = h > 0 ? float(screenHeight_) / float(h) : 1.0f;
  Screen::SetSize(screenWidth_, screenHeight_);
}

void SdlBackend::UpdateScreenDensity() {
  // The display's diagonal density; a display that does not know its
  // physical size fails here or reports nonsense, and the default stands.
  auto* window = static_cast<SDL_Window*>(context_->window());
  const int display = SDL_GetWindowDisplayIndex(window);
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0) {
    Log::Info(std::string("SDL backend - the display's density is unknown (") + SDL_GetError() +
              "); finger sizes assume " + std::to_string(int(Screen::kDefaultDpi)) +
              " pixels per inch");
    Screen::ResetDpi();
    return;
  }
  if (Screen::SetDpi(ddpi))
    Log::Info("SDL backend - display density " + std::to_string(int(ddpi + 0.5f)) +
              " pixels per inch");
}

int SdlBackend::FingerIdFor(int64_t sdlFinger, bool allocate) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [&](const auto& entry) { return entry.second == id; }))
    ++id;
  fingers_[sdlFinger] = id;
  return id;
}

BackendEvents SdlBackend::PollEvents(Engine& engine) {
  BackendEvents out;
  UpdateScreenSize();
  auto setPaused = [&](bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Audio().SetPaused(paused);
    engine.DeliverPause(paused);
    if (paused) out.wentToBackground = true;
  };
  // SDL 2 has no event for a touch the platform takes away; losing focus or
  // going to the background mid-drag is that case here: every finger down is
  // cancelled (the game lets go without a join) and forgotten, so a late up
  // or motion of it is ignored.
  auto cancelFingers = [&] {
    for (const auto& [sdlFinger, id] : fingers_) {
      Vec2 at{};
      for (const Touch& t : engine.input().touches)
        if (t.fingerId == id) at = t.position;
      engine.PushInput({InputEvent::Kind::TouchCancelled, at, id});
    }
    fingers_.clear();
  };
  auto setFocus = [&](bool focus) {
    if (!focus) cancelFingers();
    if (int(focus) == focus_) return;
    focus_ = focus ? 1 : 0;
    engine.DeliverFocus(focus);
  };
  // Window coordinates (top-left origin) to the pixel centre in screen
  // pixels with the origin at the bottom left.
  auto mousePoint = [&](float x, float y) {
    return Vec2{(x + 0.5f) * pixelsPerPointX_,
                float(screenHeight_) - (y + 0.5f) * pixelsPerPointY_};
  };
  // Finger positions are fractions of the window, top-left origin.
  auto fingerPoint = [&](float x, float y) {
    return Vec2{x * float(screenWidth_), (1.0f - y) * float(screenHeight_)};
  };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    using K = InputEvent::Kind;
    switch (e.type) {
      case SDL_TEXTINPUT:
        TextInput::Push({TextInputEvent::Kind::Insert, e.text.text});
        break;
      case SDL_KEYDOWN:
        // The editing keys, while a field asks for text.
        if (TextInput::active()) {
          using T = TextInputEvent::Kind;
          switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE: TextInput::Push({T::Backspace}); break;
            case SDLK_DELETE: TextInput::Push({T::Delete}); break;
            case SDLK_LEFT: TextInput::Push({T::Left}); break;
            case SDLK_RIGHT: TextInput::Push({T::Right}); break;
            case SDLK_HOME: TextInput::Push({T::Home}); break;
            case SDLK_END: TextInput::Push({T::End}); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: TextInput::Push({T::Accept}); break;
            case SDLK_ESCAPE: TextInput::Push({T::Cancel}); break;
            default: break;
          }
        }
        break;
      case SDL_DROPFILE:
        // A file dropped on the window: the menu decides what it is.
        if (e.drop.file) {
          PictureInbox::PushPath(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        out.quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        cancelFingers();
        setPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false);
        break;
      case SDL_APP_LOWMEMORY:
        // The system is short of memory: the atlas memory kept for the next
        // game goes; that cut allocates its pages afresh.
        PageBufferPool::Shared().Clear();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            setFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            setFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            setPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            setPaused(false);
            out.redraw = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreenSize();
            out.redraw = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            out.redraw = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            out.quit = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        engine.PushInput({K::MouseMove, mousePoint(float(e.motion.x), float(e.motion.y)), 0});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = MouseButtonIndex(e.button.button);
        if (button < 0) break;
        engine.PushInput({e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp,
                          mousePoint(float(e.button.x), float(e.button.y)), button});
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float dy = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        InputEvent wheel{K::Wheel, {}, 0};
        wheel.wheel = dy;
        engine.PushInput(wheel);
        break;
      }
      case SDL_FINGERDOWN: {
        const int id = FingerIdFor(e.tfinger.fingerId, true);
        engine.PushInput({K::TouchBegan, fingerPoint(e.tfinger.x, e.tfinger.y), id});
        break;
      }
      case SDL_FINGERMOTION: {
        const int id = FingerIdFor(e.tfinger.fingerId, false);
        if (id < 0) break;
        engine.PushInput({K::TouchMoved, fingerPoint(e.tfinger.x, e.tfinger.y), id});
        break;
      }
      case SDL_FINGERUP: {
        const int id = FingerIdFor(e.tfinger.fingerId, false);
        if (id < 0) break;
        engine.PushInput({K::TouchEnded, fingerPoint(e.tfinger.x, e.tfinger.y), id});
        fingers_.erase(e.tfinger.fingerId);
        break;
      }
      default:
        break;
    }
  }
  ApplySleepTimeout();
  return out;
}

void SdlBackend::ApplySleepTimeout() {
  const int timeout = Application::sleepTimeout();
  if (sleepTimeoutApplied_ && timeout == appliedSleepTimeout_) return;
  sleepTimeoutApplied_ = true;
  appliedSleepTimeout_ = timeout;
  if (timeout == Application::kNeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void SdlBackend::Present(bool drawn) {
  if (drawn) context_->Swap();
  // Pace the loop: vsync usually holds it already; where it does not (Xvfb,
  // the offscreen driver, a compositor without vsync, a frame that drew
  // nothing and so swapped nothing) sleep out the rest.
  int rate = Application::targetFrameRate();
  if (rate <= 0) rate = kDefaultPacingRate;
  if (paused_) rate = std::min(rate, kMinimisedRate);
  const double freq = double(SDL_GetPerformanceFrequency());
  const double elapsed = double(SDL_GetPerformanceCounter() - lastPresentCounter_) / freq;
  const double wait = 1.0 / rate - elapsed;
  const uint64_t beforeWait = SDL_GetPerformanceCounter();
  if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
  lastPresentCounter_ = SDL_GetPerformanceCounter();
  lastPacingWait_ = double(lastPresentCounter_ - beforeWait) / freq;
}

double SdlBackend::FrameTime() {
  const uint64_t now = SDL_GetPerformanceCounter();
  double dt = 1.0 / kDefaultPacingRate;  // the first frame
  if (lastFrameCounter_ != 0) {
    dt = double(now - lastFrameCounter_) / double(SDL_GetPerformanceFrequency());
  }
  lastFrameCounter_ = now;
  return std::clamp(dt, 1e-4, kMaxFrameTime);
}

}  // namespace snapfit
