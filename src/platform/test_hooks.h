#pragma once
#include <optional>
#include <string>

namespace velmora {

// Hooks for automated runs. The game takes no command line, so they come from the
// environment only, and an ordinary start (none of them set) behaves exactly as without them:
//
//   VELMORA_EXIT_AFTER_SECONDS=<s>   closes the window after the loop has run s seconds of the
//                                    game's clock (a decimal number >= 0; anything else is
//                                    ignored).
//   VELMORA_SCREENSHOT=<file.png>    saves the last frame drawn as a PNG just before exiting,
//                                    however the window was closed.
//   VELMORA_ERRORS_TO_STDERR=<any>   errors go to stderr as "Velmora error: <text>" instead of
//                                    a modal message box, and the network's notices as
//                                    "Velmora message: <text>", so that nothing waits for a
//                                    click.
//   VELMORA_TIME_SCALE=<k>           the game's clock runs k times as fast as the real one (a
//                                    decimal number > 0; anything else is ignored): frames,
//                                    lap times, the count-down and the window's timers all
//                                    follow it, so a race takes 1/k of the time. The network
//                                    keeps real time, as the other players do.
//   VELMORA_FRAME_STEP=<s>           every pass of the loop moves the game's clock exactly s
//                                    seconds (a decimal number > 0; anything else is ignored),
//                                    however long the pass really took: a scripted run drives,
//                                    times its laps and takes its pictures the same on a busy
//                                    machine as on an idle one, only slower. It takes the place
//                                    of VELMORA_TIME_SCALE; the network keeps real time.
//   VELMORA_INPUT_SCRIPT=<file>      plays the player's input from a text file, fed through
//                                    the same paths as SDL's own events. While a script runs,
//                                    the window counts as having the keyboard focus (a
//                                    display without a window manager may never give it).
//
//   VELMORA_LOG_MESSAGES=<any>       prints every message line shown on screen to stdout as
//                                    "message: <text>" (flushed), for end-to-end tests, and
//                                    what the race display shows as "display: <text>".
//   VELMORA_EXIT_AFTER_MESSAGE=<text> closes the window one second of the game's clock after
//                                    that message line was first shown, so a run can end on
//                                    what it waits for (with VELMORA_SCREENSHOT, a picture of
//                                    it) whatever the machine's speed.
//   VELMORA_DRAW_EVERY_FRAME=<any>   draws every pass of the loop, even a frame that would look
//                                    like the one on screen, so that a benchmark measures
//                                    drawing a still view.
//   VELMORA_STATS_FILE=<file>        writes frame statistics for scripts/bench_fps.sh: first
//                                    "first_frame_ms <ms>", then each second "fps <f>
//                                    triangles <n> draw_calls <n>" (platform/frame_stats.h);
//                                    and each second of the game's clock the local car's
//                                    "speed <km/h>" and "heading <degrees>".
//
// An input script has one event per line: a time in seconds of the game's clock after the
// loop started, an action and its arguments. Blank lines and lines starting with '#' are
// skipped; a line that cannot be read is reported as an error and left out.
//
//   1.5 click 315 150        left button pressed and released at window pixel (315, 150)
//   1.6 move 315 180         the pointer moves there
//   2.0 key F9               a key pressed and released, by SDL's key name ("Return",
//                            "Escape", "Backspace", "Delete", "Tab", "F5", "F9", "Keypad Enter")
//   2.1 text N               characters typed (UTF-8), the rest of the line after one space
//   3.0 hold Up 2.5          an input state held for 2.5 s: Up, Down, Left, Right, Button1,
//                            Button2 (the driving states, whatever the control set) or Tab; a
//                            state stands for its default key (Up, Down, Left, Right, Z, X)
//   3.1 press Keypad 8 0.5   a key held for 0.5 s by its SDL name, as the bindings see it
//   3.2 pad attach           SDL's virtual joystick plugged in as a pad (one at a time)
//   3.3 pad axis leftx -0.5  a stick (-1..1) or trigger (0..1) by SDL's axis name
//   3.4 pad button a 1       a pad button down (1) or up (0) by SDL's button name
//   3.5 pad detach           the pad pulled out
//   4.0 screenshot a.png     saves the next frame drawn as a PNG
//   4.5 resize 800 600       the window is asked for that size, as a drag of its edge would
//
// Events whose times have come run at the start of a pass of the loop, in time order (lines
// with equal times in file order), before the frame. However slow the frames, a screenshot
// shows every input before it and none after it: it waits for a drawn frame after those
// inputs and gets a pass of its own, and VELMORA_EXIT_AFTER_SECONDS lets the steps already
// due finish first.
struct TTestHooks {
  std::optional<double> ExitAfterSeconds;  // s
  std::string ScreenshotFile;              // empty: no screenshot
  bool ErrorsToStderr = false;
  std::optional<double> TimeScale;
  std::optional<double> FrameStep;  // s of the game's clock per pass of the loop
  std::string InputScriptFile;  // empty: no script
  std::string StatsFile;        // empty: no statistics
  bool LogMessages = false;
  std::string ExitAfterMessage;  // empty: none
  bool DrawEveryFrame = false;
};

TTestHooks ReadTestHooks();

}  // namespace velmora
