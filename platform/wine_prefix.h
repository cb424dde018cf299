// Wine prefixes: where a Windows path of a prefix lies on this system, and
// whether the prefix is in use.
//
// A prefix is a folder holding dosdevices/ (one symbolic link per drive
// letter: "c:" -> "../drive_c", "z:" -> "/"), drive_c/ and the registry
// files (user.reg: platform/wine_registry.h). Steam's Proton prefixes
// (.../compatdata/<id>/pfx) are laid out the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Whether this system can hold Wine prefixes: Linux can; a Windows program
// is in its own Windows and has none to update.
#ifdef _WIN32
constexpr bool kWinePrefixes = false;
#else
constexpr bool kWinePrefixes = true;
#endif

// The path on this system of windowsPath (UTF-8, such as "C:\Games\Tarvolen";
// "/" separates as "\" does) inside prefix, found as Wine finds it: the drive
// through prefix/dosdevices/<letter>:, then each component matched exactly
// first and, when no entry has that exact name, without regard to case (the
// first such entry of the folder). "." and ".." are resolved in the text
// first, as Windows does, and never climb above the drive. The result has no
// trailing "/". nullopt when windowsPath is not an absolute path with a drive
// letter (relative, "C:dir", UNC and device paths), when prefix or
// windowsPath is not path text, or when some component matches nothing.
// Reads folders only; never throws.
std::optional<std::string> MapWindowsPath(const std::string& prefix, std::string_view windowsPath);

// True when names a and b are the same without regard to case, as Wine
// compares file names: ASCII, Latin-1, Greek, Cyrillic and full-width Latin
// letters match their other case; everything else, and any text that is not
// UTF-8, must match exactly.
bool WineNamesMatch(std::string_view a, std::string_view b);

// True when a wineserver is running for prefix: the program that holds
// the prefix's registry in memory and may hold its files open. It keeps a
// lock on the file "lock" in its server folder, server-<device>-<inode> of
// the prefix folder (both in lowercase hex), under /tmp/<name> where the
// prefix's file "wineserver" holds name, else under /tmp/.wine-<uid>.
bool WineServerRuns(const std::string& prefix);

}  // namespace vorlane
