#include "platform/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <epoxy/gl.h>

#include <stdexcept>

#include "platform/window_fit.h"

namespace velmora {

namespace {
[[noreturn]] void ThrowSdlError(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

// Below this the forms no longer fit.
constexpr TWindowArea kSmallestWindow{320, 240};  // pixels

// The size asked for, made to fit the usable area of the display the window opens on: a size
// typed into the settings for another screen must neither hide the HUD under a panel nor ask
// for a window of gigabytes.
TWindowArea FittedSize(int width, int height) {
  SDL_Rect usable{};
  TWindowArea area;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) area = {usable.w, usable.h};
  return FitWindowToDisplay({width, height}, area, kSmallestWindow);
}
}  // namespace

TSdlWindow::TSdlWindow(const std::string& caption, int clientWidth, int clientHeight, bool fullScreen)
    : FOpenedSize(FittedSize(clientWidth, clientHeight)),
      FWindowed(FOpenedSize.Width, FOpenedSize.Height, fullScreen) {
  clientWidth = FOpenedSize.Width;
  clientHeight = FOpenedSize.Height;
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
  if (fullScreen) CoverDisplay();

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
  // The size the window has now is its own: SDL drops a size report still queued when the next
  // one comes, so a resize just before full screen may never be reported.
  if (fullScreen) SizeChanged();
  FWindowed.FullScreenChanged(fullScreen);
  SDL_SetWindowFullscreen(FWindow.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (fullScreen) {
    CoverDisplay();
  } else {
    SDL_SetWindowSize(FWindow.get(), FWindowed.Width(), FWindowed.Height());
  }
}

void TSdlWindow::CoverDisplay() {
  // SDL asks the window manager for full screen and takes the screen's size as granted. With
  // no window manager nobody grants it: the window keeps its size while SDL, and the game,
  // draw for the whole screen. On X the window is therefore also placed over the display
  // directly; a window manager that did its work finds it there already.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(FWindow.get(), &info) || info.subsystem != SDL_SYSWM_X11) return;
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(FWindow.get());
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, bounds.x, bounds.y,
                    static_cast<unsigned>(bounds.w), static_cast<unsigned>(bounds.h));
  XFlush(info.info.x11.display);
}

void TSdlWindow::FollowDrawableSize() {
  // Making the context current again makes the driver ask the window system for the
  // drawable's size afresh.
  SDL_GL_MakeCurrent(FWindow.get(), FContext.get());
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
