#pragma once

#include <string>

namespace velmora {

// The game's settings live in an INI file beside the executable. The file is parsed once and
// parsed again only when it changes on disk (every call looks), so a value the player edits by
// hand while the game runs is seen by the next read; every write writes the whole file.
//
// The usual way to read a setting is EnsureSetting(default) followed by ReadSetting, then a
// conversion. That yields the stored value when there is a usable one, otherwise the default
// when the file could be written, otherwise whatever ReadSetting returns ("ERROR" for a missing
// key, "" for an empty one), which the conversion then rejects.

// The folder of the running executable, ending in '/'.
std::string ProgramFolder();

// Makes ProgramFolder() return `folder` (a missing final '/' is added) instead of the
// executable's folder, so tests keep their settings and data in a folder of their own; "" goes
// back to the executable's.
void SetProgramFolderForTesting(const std::string& folder);

// The folder settings.ini lives in, ending in '/'. The program folder when it already holds a
// settings.ini, or when it holds the game's "data" and takes new files (a build tree or an
// unpacked game); otherwise, as for a game installed under a prefix, $XDG_CONFIG_HOME/velmora/
// (~/.config/velmora/ when the variable is unset or not an absolute path, the home folder
// coming from the password database when HOME is unset), made when missing; "" when there is
// no such folder either: then nothing is kept.
// A folder given by SetProgramFolderForTesting is taken as it is.
std::string SettingsFolder();

// The choice SettingsFolder() makes for the given program folder (ending in '/').
std::string SettingsFolderFor(const std::string& programFolder);

// SettingsFolder() + "settings.ini"; "" when SettingsFolder() is "", which every read takes as
// a missing file and every write as one that cannot be made.
std::string SettingsFileName();

// The stored value, or "ERROR" when the file, the section or the key does not exist. Section and
// key names are case-insensitive; an empty fileName means SettingsFileName(). Lines that cannot
// be read as a section or a key are ignored.
std::string ReadSetting(const std::string& Section, const std::string& Ident,
                        const std::string& FileName = "");

// Stores the value, creating an empty file first if there is none. Returns false and changes
// nothing when the file cannot be created, when it is read-only (no write bit in its permission
// bits; root would otherwise write anything), or when anything else fails. Names and values that
// the file format cannot hold (line breaks, ']' in a section, '=' in a key) also fail.
//
// The new contents go to a temporary file in the same folder, which is synced and then renamed
// over the old one, so a crash or a full disk leaves either the old file or the new one, never a
// truncated one. The old file's permission bits are kept. In a read-only folder (no write bit,
// or not writable for this process) a writable file is rewritten in place instead.
bool WriteSetting(const std::string& Section, const std::string& Ident, const std::string& Value,
                  const std::string& FileName = "");

// Writes Default when the stored value is missing, empty or exactly "ERROR"; otherwise changes
// nothing and returns true. Returns what WriteSetting returned when it had to write.
bool EnsureSetting(const std::string& Section, const std::string& Ident, const std::string& Default,
                   const std::string& FileName = "");

}  // namespace velmora
