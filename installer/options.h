// The installer's command line.
//
//   tarvolen-update [--console] [--yes] [--target DIR] [--no-setup] [--log FILE]
//                   [--recover | --list | --check] [--help] [--version]
//
// --console   the console dialogue even where a display could be opened
// --yes       answer Yes without asking (unattended; implies --console)
// --target    install into DIR instead of the registry's INSTDIR
// --no-setup  do not start the setup program after the update
// --log       append a log of the update to FILE
// --recover   only finish or undo an interrupted update, then exit
// --list      print the entries of the carried pack, install nothing
// --check     verify the carried pack and every entry, install nothing
// --help      print the usage and exit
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
    std::string LogFile; // empty: no log
    std::string Error;   // for Status Error: what was wrong
};

// Parses the arguments after the program name.
TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments);

// The usage text, ending in a newline.
std::string_view InstallerUsage();

// "tarvolen-update <version>" and a newline.
std::string InstallerVersion();

}  // namespace vorlane
