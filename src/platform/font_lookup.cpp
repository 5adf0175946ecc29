/*
 * Asks fontconfig for the closest match to one bold upright family, then settles on a file that
 * can be read. MatchGameFont runs the query and marks its result as exact or not, FindGameFont
 * passes that on as either the exact or the substitute candidate, and ChooseGameFont ranks the
 * candidates.
 */
#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "render/overlay_renderer.h"

namespace velmora {

namespace {

constexpr const char* kGameFontFamily = "Comic Neue";

struct TPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternDeleter>;

// fontconfig's best match for the game's face: its file, and whether it is that very family
// rather than a substitute.
struct TMatch {
  std::string File;
  bool Exact = false;
};

TMatch MatchGameFont() {
  TMatch match;
  // This configuration belongs to the function, so every path past the null check has to reach
  // FcConfigDestroy.
  FcConfig* const config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return match;
  TPattern pattern(FcPatternCreate());
  if (pattern) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kGameFontFamily));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const TPattern found(FcFontMatch(config, pattern.get(), &result));
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (found && result == FcResultMatch && FcPatternGetString(found.get(), FC_FILE, 0, &file) == FcResultMatch &&
        file != nullptr) {
      // The string belongs to the found pattern, so it is copied before that pattern is destroyed.
      match.File = reinterpret_cast<const char*>(file);
      // fontconfig answers with a near face when the family is absent, so only comparing the
      // family name tells the two apart.
      match.Exact = FcPatternGetString(found.get(), FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr &&
                    std::strcmp(reinterpret_cast<const char*>(family), kGameFontFamily) == 0;
    }
  }
  FcConfigDestroy(config);
  return match;
}

}  // namespace

std::string ChooseGameFont(const std::string& exact, const std::string& substitute, const std::string& fixed,
                           const std::function<bool(const std::string&)>& exists) {
  if (!exact.empty() && exists(exact)) return exact;
  // The packaged path comes before the substitute, so another face is used only when neither file
  // of the real one is readable.
  if (exists(fixed)) return fixed;
  if (!substitute.empty() && exists(substitute)) return substitute;
  // Nothing readable: the packaged path, whose failure to load says what is missing.
  return fixed;
}

std::string FindGameFont() {
  const TMatch match = MatchGameFont();
  return ChooseGameFont(match.Exact ? match.File : "", match.Exact ? "" : match.File, kGameFontFile,
                        [](const std::string& file) { return ::access(file.c_str(), R_OK) == 0; });
}

}  // namespace velmora
