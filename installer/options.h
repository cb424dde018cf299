// The installer's command line.
//
//   tarvolen-update [--console] [--yes | /yes] [--target DIR | --wine-prefix [DIR]]
//                   [--wine PROGRAM] [--no-setup] [--log FILE] [-j N]
//                   [--recover | --list | --check] [--help | /? | /help] [--version]
//
// --console   the console dialogue even where a display could be opened
// --yes       answer Yes without asking (unattended; implies --console);
//             also /yes, the form Windows users type
// --target    install into DIR instead of the registry's INSTDIR
// --wine-prefix [DIR]  install into the Wine or Proton prefix DIR (without a
//             value: the program entry's default, $WINEPREFIX or ~/.wine);
//             also --wine-prefix=DIR. A following argument is taken as DIR
//             unless it starts with "-".
// --wine PROGRAM  the wine program that starts the setup in the prefix;
//             only with --wine-prefix
// --no-setup  do not start the setup program after the update
// --log       append a log of the update to FILE
// -j, --jobs N  entries decoded at once (default: one per core; 1: no threads)
// --recover   only finish or undo an interrupted update, then exit
// --list      print the entries of the carried pack, install nothing
// --check     verify the carried pack and every entry, install nothing
// --help      print the usage and exit; also /? and /help
// --version   print the program's name and version and exit
// Options taking a value accept it as the next argument or after "=".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

enum class TParseStatus { Run, Help, Version, Error };

// What a run does besides the usual update.
enum class TInstallerAction { Update, Recover, List, Check };

struct TInstallerOptions {
    TParseStatus Status = TParseStatus::Run;
    TInstallerAction Action = TInstallerAction::Update;
    bool Console = false;
    bool AnswerYes = false;
    bool NoSetup = false;
    std::string Target;  // empty: the registry's INSTDIR
    bool InWinePrefix = false;
    std::string WinePrefix;   // empty: the default prefix
    std::string WineProgram;  // empty: "wine" from PATH
    std::string LogFile; // empty: no log
    int Jobs = 0;        // -j: 0 = one per core
    std::string Error;   // for Status Error: what was wrong
};

// Parses the arguments after the program name.
TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments);

// The usage text, ending in a newline.
std::string_view InstallerUsage();

// "tarvolen-update <version>" and a newline.
std::string InstallerVersion();

}  // namespace vorlane
