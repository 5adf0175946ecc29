#include "platform/sdl_window.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace velmora {

namespace {
// The input reader starts the game controllers on its own.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

[[noreturn]] void ThrowSdlError(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}
}  // namespace

TSdlWindow::TSdlSubsystems::TSdlSubsystems() {
  if (SDL_Init(kSubsystems) != 0) ThrowSdlError("Cannot start SDL");
}

TSdlWindow::TSdlSubsystems::~TSdlSubsystems() { SDL_Quit(); }

TSdlWindow::TSdlWindow(const std::string& caption, int clientWidth, int clientHeight, bool fullScreen)
    : FWindowed(clientWidth, clientHeight, fullScreen) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  FWindow.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                                 clientHeight,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                     (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
  if (!FWindow) ThrowSdlError("Cannot create the window");

  FContext.reset(SDL_GL_CreateContext(FWindow.get()));
  if (!FContext) ThrowSdlError("Cannot create an OpenGL 3.3 core context");
  // libepoxy resolves GL entry points on first use against whatever context is current; this
  // only confirms that what we got really is 3.3 or later.
  if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 is not available");

  // Until the settings say otherwise (SetVsync): the game steps by the high-resolution clock
  // whatever the frame rate.
  SDL_GL_SetSwapInterval(0);
}

void TSdlWindow::SetFullScreen(bool fullScreen) {
  if (fullScreen == FWindowed.FullScreen()) return;
  FWindowed.FullScreenChanged(fullScreen);
  SDL_SetWindowFullscreen(FWindow.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen) SDL_SetWindowSize(FWindow.get(), FWindowed.Width(), FWindowed.Height());
}

void TSdlWindow::SizeChanged() {
  int width = 0, height = 0;
  WindowSize(width, height);
  FWindowed.Resized(width, height, (SDL_GetWindowFlags(FWindow.get()) & SDL_WINDOW_MAXIMIZED) != 0);
}

bool TSdlWindow::SetVsync(bool vsync) {
  if (!vsync) {
    // Not every driver lets go of vsync; the game runs either way.
    SDL_GL_SetSwapInterval(0);
    return true;
  }
  // Adaptive vsync tears a late frame instead of halving the rate; not every driver has it.
  return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

int TSdlWindow::RefreshRate() const {
  constexpr int kFallbackRate = 60;  // Hz
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(FWindow.get());
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
    return kFallbackRate;
  }
  return mode.refresh_rate;
}

TSdlWindow::~TSdlWindow() = default;

void TSdlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(FWindow.get(), &width, &height);
}

void TSdlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(FWindow.get(), &width, &height); }

bool TSdlWindow::HasInputFocus() const { return (SDL_GetWindowFlags(FWindow.get()) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void TSdlWindow::SwapBuffers() const { SDL_GL_SwapWindow(FWindow.get()); }

}  // namespace velmora
