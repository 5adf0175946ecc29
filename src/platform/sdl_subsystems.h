#pragma once

namespace velmora {

// SDL's video and event subsystems, started for as long as this lives; instances nest (SDL
// counts them), and the last one gone shuts SDL down. Throws std::runtime_error with SDL's
// reason when they cannot start.
//
// Starting video may fork: with no session bus named in the environment, D-Bus launches one
// through a child process, which takes locks (the allocator's) between fork and exec. A thread
// holding such a lock at that moment would leave the child, and the game waiting on it, stuck
// for good. So the program starts these before it starts any thread of its own.
class TSdlSubsystems {
 public:
  TSdlSubsystems();
  ~TSdlSubsystems();
  TSdlSubsystems(const TSdlSubsystems&) = delete;
  TSdlSubsystems& operator=(const TSdlSubsystems&) = delete;
};

}  // namespace velmora
