// Wine prefixes are folders of a Linux system; a Windows program is not
// given one to update (the installer refuses --wine-prefix there), so
// nothing maps into one and no wineserver runs for one.
#include "platform/wine_prefix.h"

namespace vorlane {

std::optional<std::string> MapWindowsPath(const std::string& /*prefix*/, std::string_view /*windowsPath*/) {
    return std::nullopt;
}

bool WineServerRuns(const std::string& /*prefix*/) { return false; }

}  // namespace vorlane
