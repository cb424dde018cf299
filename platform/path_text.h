// The one rule for text that becomes a path handed to the system.
//
// The system reads a file name up to its first NUL byte, so the text
// "games/victim\0/../game" would name "games/victim": another file than the
// text says, possibly outside the folder the caller checked. Every function
// of the platform layer that turns a string into a path (opening, testing,
// timing, starting a program) refuses text that fails this test, on every
// backend, before anything is opened.
#pragma once

#include <string_view>

namespace vorlane {

// True when text can be given to the system as a path or a program argument:
// it holds no NUL byte.
constexpr bool IsPathText(std::string_view text) { return text.find('\0') == std::string_view::npos; }

}  // namespace vorlane
