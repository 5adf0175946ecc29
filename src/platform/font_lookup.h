#pragma once

#include <functional>
#include <string>

namespace velmora {

// The file of the game's text face (Comic Neue Bold), found through fontconfig, so a font
// installed elsewhere (another distribution, ~/.local/share/fonts) is found as any desktop
// program would find it. Without it, the file where Debian's package puts it; failing that,
// the nearest bold face fontconfig offers, so the game still has text to show.
std::string FindGameFont();

// The choice FindGameFont makes from what fontconfig offers: `exact` a file of the very face
// ("" when fontconfig has none), `substitute` the nearest other face ("" when none), `fixed`
// the packaged path, `exists` whether a file can be read.
std::string ChooseGameFont(const std::string& exact, const std::string& substitute, const std::string& fixed,
                           const std::function<bool(const std::string&)>& exists);

}  // namespace velmora
