/*
 * Reads the program's path from the kernel's link, independent of argv[0].
 */
#include "common/executable_path.h"

#include <filesystem>
#include <system_error>

namespace velmora {

std::string ExecutablePath() {
  std::error_code error;
  // Passing error makes a failed read set it instead of throwing.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace velmora
