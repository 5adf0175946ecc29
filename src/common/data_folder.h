#pragma once

#include <string>

namespace velmora {

// The folder holding the game's assets and courses, ending in '/'. A game run from its build
// tree (or unpacked anywhere) has them in "data" beside the executable; an installed one in
// "share/velmora" under the prefix its "bin" folder belongs to. When neither exists the
// first is returned, so the missing files are reported under the name a player expects.
std::string DataFolder();

// The same choice for a given program folder (ending in '/'), for tests.
std::string DataFolderFor(const std::string& programFolder);

}  // namespace velmora
