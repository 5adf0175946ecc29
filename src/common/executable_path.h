#pragma once

#include <string>

namespace velmora {

// Full path of the running executable (/proc/self/exe resolved); empty if it cannot be found.
std::string ExecutablePath();

}  // namespace velmora
