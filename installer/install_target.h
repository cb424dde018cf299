// Where the update goes and how the setup program starts: by this system's
// registry (the default), or inside a Wine or Proton prefix.
//
// In a prefix, INSTDIR is read from the prefix's user.reg (Wine's registry
// format) under the same key as on Windows, mapped to a path on this system
// through the prefix's drives (platform/wine_prefix.h), and the setup program
// is started through wine with WINEPREFIX set and its Windows path, as the
// Windows installer running in that prefix would start it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// True when dir can be the install directory: it holds no NUL byte and no
// control character (U+0000-U+001F, U+007F-U+009F; dir is UTF-8), and names
// a directory that exists. Anything else is refused before a file is opened:
// cut short at a NUL, "base/victim\0/../game" would write into the file
// base/victim; a line end or an escape sequence in a path is no place a
// player installed to.
bool IsUsableInstallDir(std::string_view dir);

// A prefix to update the game in.
struct TWinePrefixTarget {
    std::string Prefix;               // the prefix folder; made absolute by SelectInstallTarget
    std::string WineProgram = "wine";  // a path, or a name looked up in PATH
};

// The prefix of --wine-prefix without a value: $WINEPREFIX when set and not
// empty, else $HOME/.wine; empty when neither HOME nor WINEPREFIX is set.
std::string DefaultWinePrefix();

// Chooses where this run installs (the program entry, from the command
// line): into prefix, or by this system's registry when there is none; with
// runSetup false StartSetupProgram starts nothing.
void SelectInstallTarget(std::optional<TWinePrefixTarget> prefix, bool runSetup);

// With a prefix chosen: its INSTDIR mapped to a directory of this system,
// ending in "/"; empty when user.reg, the key or the value is missing, the
// value is not a string, or the path cannot be mapped. nullopt when no prefix
// is chosen (this system's registry decides).
std::optional<std::string> WinePrefixInstallDir();

// Starts the setup program at path (a file in the install directory) with
// arguments, not waited for: directly, or with a prefix chosen, through its
// wine program with WINEPREFIX=<prefix> and the Windows path of path under
// INSTDIR. True when started, or when setup runs are switched off.
bool StartSetupProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace vorlane
