#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl_subsystems.h"
#include "platform/window_fit.h"
#include "platform/windowed_size.h"

namespace velmora {

// The game's one window with its OpenGL 3.3 core context, current on the calling thread from
// construction on. Creating it starts SDL's video and event subsystems; destroying it ends
// them. Throws std::runtime_error with SDL's reason when anything cannot be created.
class TSdlWindow {
 public:
  // clientWidth × clientHeight in pixels: the size of the drawable area, not the frame. Full
  // screen means the desktop's resolution, not a mode change.
  TSdlWindow(const std::string& caption, int clientWidth, int clientHeight, bool fullScreen = false);
  ~TSdlWindow();
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  SDL_Window* Handle() const { return FWindow.get(); }
  // In pixels; follows the window when the player resizes it.
  void DrawableSize(int& width, int& height) const;
  // In the screen coordinates that mouse events come in; on a high-density screen a drawable
  // pixel may be smaller than one of these.
  void WindowSize(int& width, int& height) const;
  // The window receives the keyboard.
  bool HasInputFocus() const;
  // Hidden or minimised: nothing of it is on screen.
  bool Hidden() const {
    return (SDL_GetWindowFlags(FWindow.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  }
  void SwapBuffers() const;

  // Full screen and back; back, the window takes its windowed size again (with no window
  // manager nobody else would give it back).
  void SetFullScreen(bool fullScreen);
  // Called on every size the window system reports for the window.
  void SizeChanged();
  // Has GL take the window's present size for its frame buffer. Mesa's software driver with
  // no window manager otherwise keeps drawing into the buffer of the size before a change, and
  // only a corner of the full screen shows the frame.
  void FollowDrawableSize();
  // The size to keep in the settings: the window's own, never the one full screen lends it.
  int WindowedWidth() const { return FWindowed.Width(); }
  int WindowedHeight() const { return FWindowed.Height(); }
  // The window's size has changed since it opened: the player gave it a size to keep. Until
  // then the settings keep what the player typed, even where the display could not honour it.
  bool WindowedSizeChanged() const {
    return FWindowed.Width() != FOpenedSize.Width || FWindowed.Height() != FOpenedSize.Height;
  }
  // Waits for the display's refresh at every swap (adaptive where the driver offers it).
  // Returns false when the driver cannot: the caller then caps the frame rate itself.
  bool SetVsync(bool vsync);
  // Of the display the window is on, in Hz; 60 when the display does not say.
  int RefreshRate() const;

 private:
  struct TWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct TContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
  };

  // Puts the window over the whole display it is on, whoever manages the windows.
  void CoverDisplay();

  // Declared in the order they are created, so they are destroyed in reverse.
  TSdlSubsystems FSubsystems;
  std::unique_ptr<SDL_Window, TWindowDeleter> FWindow;
  std::unique_ptr<void, TContextDeleter> FContext;
  // The size asked for, fitted to the display (SDL's video is up by now: FSubsystems).
  TWindowArea FOpenedSize;
  TWindowedSize FWindowed;
};

}  // namespace velmora
