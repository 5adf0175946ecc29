#include "gl_test_context.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Under the leak checker, Mesa, X11 and SDL leave allocations behind that are theirs, not
// ours; the overlay's own objects are still checked. (The libraries stay loaded to the end,
// see PinLoadedLibraries, so the checker can tell whose allocations they are.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\nleak:libGLX.so\nleak:libGL.so\nleak:swrast_dri.so\nleak:libgallium\n"
         "leak:libLLVM\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libdbus\nleak:libglapi.so\n";
}

// The leak checker follows each thread's dynamic TLS through glibc's __tls_get_addr, and
// with the TLS blocks Mesa's drivers make it can read a stale slot and crash after every
// test has passed (depending on nothing but the layout of the process's arguments and
// environment). Scanning the static TLS and the stacks is enough to find our pointers.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace velmora::tests {

namespace {

constexpr int kXvfbStartSeconds = 20;  // seconds to wait for Xvfb to accept clients

// SDL unloads the GL driver when it quits, after which the leak checker could no longer name
// the driver's leftovers and so could not tell them from ours: keep every library loaded so
// far in memory until the process ends.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// The program's full path on PATH; empty when it is not there.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return {};
}

// A private X server for this process, stopped (by its own process id) when this goes, and
// by the kernel should the test process die without cleaning up.
class TXvfb {
 public:
  explicit TXvfb(const std::string& program) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("Cannot make a pipe for Xvfb");
    const int readEnd = fds[0];
    const int writeEnd = fds[1];
    const std::string fd = std::to_string(writeEnd);
    // It picks a free display itself and writes its number to the pipe once it is ready; no
    // TCP listener, so nothing reaches the network.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    const pid_t parent = getpid();
    FPid = fork();
    if (FPid == 0) {
      // Only async-signal-safe calls from here to exec.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      fcntl(writeEnd, F_SETFD, 0);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(program.c_str(), const_cast<char* const*>(argv));
      _exit(127);
    }
    close(writeEnd);
    if (FPid < 0) {
      close(readEnd);
      FPid = 0;
      throw std::runtime_error("Cannot start Xvfb");
    }
    std::string display;
    pollfd wait{readEnd, POLLIN, 0};
    while (poll(&wait, 1, kXvfbStartSeconds * 1000) > 0) {
      char c = 0;
      if (read(readEnd, &c, 1) != 1 || c == '\n') break;
      display += c;
    }
    close(readEnd);
    if (display.empty()) throw std::runtime_error("Xvfb did not report a display");
    FDisplay = ":" + display;
  }
  ~TXvfb() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    int status = 0;
    waitpid(FPid, &status, 0);
  }
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  const std::string& Display() const { return FDisplay; }

 private:
  pid_t FPid = 0;
  std::string FDisplay;
};

// Declared in the order they come up, so they go down in reverse: the window before its
// server.
struct TGlProcessState {
  std::unique_ptr<TXvfb> Xvfb;
  bool SdlStarted = false;
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;

  ~TGlProcessState() {
    if (Context) SDL_GL_DeleteContext(Context);
    if (Window) SDL_DestroyWindow(Window);
    if (SdlStarted) SDL_Quit();
  }
};

TGlAvailability StartGl(TGlProcessState& state, std::string& reason) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
      reason = "Xvfb is not installed and DISPLAY is not set, so there is no display for a GL context";
      return TGlAvailability::NoDisplay;
    }
    try {
      state.Xvfb = std::make_unique<TXvfb>(xvfb);
    } catch (const std::exception& error) {
      reason = error.what();
      return TGlAvailability::Failed;
    }
    setenv("DISPLAY", state.Xvfb->Display().c_str(), 1);
  }
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // The leak checker stops every thread at exit; a driver worker thread still winding down
  // then can crash its tracer and fail a test that passed. Without rasterizer and shader-cache
  // workers the driver draws on this thread alone, which is plenty for these small targets.
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = std::string("Cannot start SDL video: ") + SDL_GetError();
    return TGlAvailability::Failed;
  }
  state.SdlStarted = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  state.Window = SDL_CreateWindow("Velmora render tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!state.Window) {
    reason = std::string("Cannot create the hidden window: ") + SDL_GetError();
    return TGlAvailability::Failed;
  }
  state.Context = SDL_GL_CreateContext(state.Window);
  if (!state.Context) {
    reason = std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return TGlAvailability::Failed;
  }
  PinLoadedLibraries();
  if (epoxy_gl_version() < 33) {
    reason = "OpenGL 3.3 is not available";
    return TGlAvailability::Failed;
  }
  return TGlAvailability::Ready;
}

}  // namespace

TGlAvailability AcquireGlContext(std::string& reason) {
  static TGlProcessState state;
  static std::string firstReason;
  static const TGlAvailability availability = StartGl(state, firstReason);
  reason = firstReason;
  if (availability == TGlAvailability::Ready) SDL_GL_MakeCurrent(state.Window, state.Context);
  return availability;
}

bool TPixels::SavePng(const std::string& fileName) const {
  return stbi_write_png(fileName.c_str(), Width, Height, 4, Data.data(), Width * 4) != 0;
}

TOffscreenTarget::TOffscreenTarget(const int width, const int height) : FWidth(width), FHeight(height) {
  glGenTextures(1, &FColour);
  glBindTexture(GL_TEXTURE_2D, FColour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &FFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FColour, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error("The offscreen framebuffer is incomplete");
  }
  glViewport(0, 0, width, height);
}

TOffscreenTarget::~TOffscreenTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &FFramebuffer);
  glDeleteTextures(1, &FColour);
}

void TOffscreenTarget::Clear(const glm::vec4& colour) const {
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

TPixels ReadPixels(const int width, const int height) {
  TPixels pixels;
  pixels.Width = width;
  pixels.Height = height;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL counts rows from the bottom; the tests' pixels count from the top.
  pixels.Data.resize(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes,
                pixels.Data.data() + static_cast<size_t>(y) * rowBytes);
  }
  return pixels;
}

TPixels TOffscreenTarget::Read() const { return ReadPixels(FWidth, FHeight); }

}  // namespace velmora::tests
