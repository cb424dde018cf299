// The installer's command line.
//
//   tarvolen-update [--console] [--yes] [--wine-prefix [DIR]] [--wine PROGRAM]
//                   [--no-setup] [--help] [--version]
//
// --console   the console dialogue even where a display could be opened
// --yes       answer Yes without asking (unattended; implies --console)
// --wine-prefix [DIR]  install into the Wine or Proton prefix DIR (without a
//             value: the program entry's default, $WINEPREFIX or ~/.wine);
//             also --wine-prefix=DIR. A following argument is taken as DIR
//             unless it starts with "-".
// --wine PROGRAM  the wine program that starts the setup in the prefix (also
//             --wine=PROGRAM); only with --wine-prefix
// --no-setup  do not start the setup program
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
    bool InWinePrefix = false;
    std::string WinePrefix;   // empty: the default prefix
    std::string WineProgram;  // empty: "wine" from PATH
    bool NoSetup = false;
    std::string Error;  // for Status Error: what was wrong
};

// Parses the arguments after the program name.
TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments);

// The usage text, ending in a newline.
std::string_view InstallerUsage();

// "tarvolen-update <version>" and a newline.
std::string InstallerVersion();

}  // namespace vorlane
