#include "common/file_handle.h"

#include <unistd.h>

#include <utility>

namespace velmora {

TFileHandle::~TFileHandle() {
  Close();
}

TFileHandle::TFileHandle(TFileHandle&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    FFd = std::exchange(other.FFd, -1);
  }
  return *this;
}

bool TFileHandle::Close() {
  if (FFd < 0) {
    return true;
  }
  // Linux releases the descriptor even when close() fails, so it is never retried.
  const int result = ::close(std::exchange(FFd, -1));
  return result == 0;
}

}  // namespace velmora
