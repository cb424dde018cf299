// The standard streams of a command-line program.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// Puts the three standard streams in binary mode (Windows would otherwise
// turn every 0x0A written into 0x0D 0x0A and stop reading at 0x1A), so a
// tool's output is the same bytes on every platform, and makes the console
// show UTF-8 text. Nothing to do on Linux.
void SetUpStandardStreams();

// Gives the standard streams somewhere to go. A Windows program of the
// window kind starts without them unless its starter handed some over (a
// redirection, or Wine's own streams); then it attaches to the console of
// the process that started it, when that has one, and opens its streams on
// it. True when standard output leads somewhere. Always true on Linux.
bool ConnectStandardStreams();

// True when the descriptor is a terminal (or a console window).
bool IsTerminal(int fd);

#ifdef _WIN32
// The command line as UTF-8 strings, from the UTF-16 arguments of wmain.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
#endif

}  // namespace vorlane
