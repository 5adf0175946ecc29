#pragma once

namespace velmora {

// Owns a POSIX file descriptor and closes it when it goes out of scope, so that no early return
// in the file code can leak one.
class TFileHandle {
public:
  TFileHandle() = default;
  explicit TFileHandle(int fd) : FFd(fd) {}
  ~TFileHandle();

  TFileHandle(TFileHandle&& other) noexcept;
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  bool IsOpen() const { return FFd >= 0; }
  int Get() const { return FFd; }

  // Closes now and reports whether close() succeeded; after a write, a failing close can be the
  // first sign that the data did not reach the disk.
  bool Close();

private:
  int FFd = -1;
};

}  // namespace velmora
