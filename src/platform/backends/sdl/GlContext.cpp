/*
 * Opens an SDL window with an OpenGL ES 2.0 context and owns both until destruction. Creation
 * starts SDL video, tries window and context as a pair, first with an alpha channel and then
 * without, makes the context current and checks that it is ES before setting the swap interval.
 * SDL counts the starts of its video subsystem, so a successful start is matched by one quit, on
 * the failure path or in the destructor.
 */
#include "platform/backends/sdl/GlContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

#include "platform/core/Log.h"

namespace snapfit {
namespace {

void SetAttributes(int alphaBits) {
  // The attributes are global to SDL and outlive a window, so values left by an earlier attempt
  // are cleared first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

const char* GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(int w, int h, bool visible, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GlContext> {
    if (error) *error = why;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("SDL video could not start: ") + SDL_GetError());
  }
  auto ctx = std::make_unique<GlContext>(PrivateTag{});
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= visible ? (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI)
                   : SDL_WINDOW_HIDDEN;

  // Destination alpha is asked for first (screenshots keep the frame's alpha);
  // some X visuals have none, so a window without it is the fallback.
  std::string lastError;
  for (int alphaBits : {8, 0}) {
    // SDL reads the attributes while creating the window and the context, so each pass sets them
    // before both.
    SetAttributes(alphaBits);
    SDL_Window* window =
        SDL_CreateWindow("Snapfit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
      lastError = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      lastError = std::string("no OpenGL ES 2.0 context: ") + SDL_GetError();
      SDL_DestroyWindow(window);
      continue;
    }
    ctx->window_ = window;
    ctx->context_ = context;
    if (alphaBits == 0) Log::Info("GlContext: the window has no alpha channel");
    break;
  }
  if (!ctx->context_) {
    // No window was stored, so the destructor will not quit the subsystem; this call balances the
    // start above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(lastError + " (video driver " +
                (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + ")");
  }
  ctx->MakeCurrent();
  const char* version = GlString(GL_VERSION);
  // A null version string arrives here as "?" and so fails this test too.
  if (std::strncmp(version, "OpenGL ES", 9) != 0) {
    // The text is copied before the reset, because version points to memory owned by the GL
    // driver.
    const std::string why = std::string("the context is not OpenGL ES but \"") + version + "\"";
    ctx.reset();
    return fail(why);
  }
  // Vsync only where frames are shown; hidden windows render as fast as asked.
  SDL_GL_SetSwapInterval(visible ? 1 : 0);
  ctx->description_ = std::string(GlString(GL_RENDERER)) + ", " + version + " (" +
                      SDL_GetCurrentVideoDriver() + ")";
  Log::Info("GlContext: " + ctx->description_);
  return ctx;
}

GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  // A stored window means this object still holds one start of SDL video, given back once the
  // window is gone.
  if (window_) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void GlContext::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void GlContext::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

GlContext::Size GlContext::drawableSize() const {
  Size s;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &s.width, &s.height);
  return s;
}

}  // namespace snapfit
