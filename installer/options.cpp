#include "installer/options.h"

#include "vorlane/version.h"

namespace vorlane {

TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments) {
    TInstallerOptions options;
    for (const std::string_view argument : arguments) {
        if (argument == "--console") {
            options.Console = true;
        } else if (argument == "--yes") {
            options.AnswerYes = true;
        } else if (argument == "--help" || argument == "-h") {
            options.Status = TParseStatus::Help;
        } else if (argument == "--version" || argument == "-V") {
            options.Status = TParseStatus::Version;
        } else {
            options.Status = TParseStatus::Error;
            options.Error = "unknown argument: " + std::string(argument);
            return options;
        }
    }
    return options;
}

std::string_view InstallerUsage() {
    return "usage: tarvolen-update [--console] [--yes] [--help] [--version]\n"
           "\n"
           "Installs Tarvolen RudazuriZezezar into the game's install directory (registry\n"
           "value INSTDIR under HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen, read from\n"
           "$VORLANE_HKCU or ${XDG_CONFIG_HOME:-$HOME/.config}/vorlane/hkcu.reg), then starts\n"
           "Setup.exe /s there.\n"
           "\n"
           "  --console  ask on the terminal even where a window could be shown\n"
           "             (the terminal is used anyway when no display can be opened)\n"
           "  --yes      answer Yes without asking (unattended, on the terminal)\n"
           "  --help     show this text\n"
           "  --version  show the program's version\n"
           "\n"
           "Exit status: 0 when installed or declined, 1 when the update failed,\n"
           "2 for a bad command line.\n";
}

std::string InstallerVersion() { return "tarvolen-update " + std::string(kVersion) + "\n"; }

}  // namespace vorlane
