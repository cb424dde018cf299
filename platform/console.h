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

// True when the descriptor is a terminal (or a console window).
bool IsTerminal(int fd);

#ifdef _WIN32
// The command line as UTF-8 strings, from the UTF-16 arguments of wmain.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
#endif

}  // namespace vorlane
