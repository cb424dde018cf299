// The installer's command line.
//
//   tarvolen-update [--console] [--yes] [--help] [--version]
//
// --console   the console dialogue even where a display could be opened
// --yes       answer Yes without asking (unattended; implies --console)
// --help      print the usage and exit
// --version   print the program's name and version and exit
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

enum class TParseStatus { Run, Help, Version, Error };

struct TInstallerOptions {
    TParseStatus Status = TParseStatus::Run;
    bool Console = false;
    bool AnswerYes = false;
    std::string Error;  // for Status Error: what was wrong
};

// Parses the arguments after the program name.
TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments);

// The usage text, ending in a newline.
std::string_view InstallerUsage();

// "tarvolen-update <version>" and a newline.
std::string InstallerVersion();

}  // namespace vorlane
