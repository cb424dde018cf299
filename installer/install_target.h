// Where the update goes: the install directory's checks.
#pragma once

#include <string_view>

namespace vorlane {

// True when dir can be the install directory: it holds no NUL byte and no
// control character (U+0000-U+001F, U+007F-U+009F; dir is UTF-8), and names
// a directory that exists. Anything else is refused before a file is opened:
// cut short at a NUL, "base/victim\0/../game" would write into the file
// base/victim; a line end or an escape sequence in a path is no place a
// player installed to.
bool IsUsableInstallDir(std::string_view dir);

}  // namespace vorlane
