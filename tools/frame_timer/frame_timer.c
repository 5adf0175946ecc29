// frame_timer: a preloaded library that writes the time of every buffer swap, so that two
// builds of the game can be timed frame by frame the same way, whatever hooks either build
// has. Each SDL_GL_SwapWindow call appends one line, "<ms since the first swap>", to the file
// named by VELMORA_FRAME_TIMES; the game's own call goes on to SDL unchanged.
//
//   cc -shared -fPIC -O2 -o frame_timer.so frame_timer.c -ldl
//   LD_PRELOAD=$PWD/frame_timer.so VELMORA_FRAME_TIMES=times.txt ./velmora
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*swap_function)(void*);

static FILE* times_file;
static int opened;
static double first_swap_ms = -1.0;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

void SDL_GL_SwapWindow(void* window) {
  static swap_function real_swap;
  if (!real_swap) real_swap = (swap_function)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (real_swap) real_swap(window);
  if (!opened) {
    opened = 1;
    const char* name = getenv("VELMORA_FRAME_TIMES");
    if (name && *name) times_file = fopen(name, "w");
  }
  if (!times_file) return;
  const double now = now_ms();
  if (first_swap_ms < 0.0) first_swap_ms = now;
  // Line-buffered by hand: a run ended by a signal still leaves every frame written so far.
  fprintf(times_file, "%.3f\n", now - first_swap_ms);
  fflush(times_file);
}
