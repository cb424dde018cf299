#include "installer/options.h"

#include <optional>

#include "vorlane/version.h"

namespace vorlane {

namespace {

// The value of "--name=VALUE", or of "--name VALUE" taken from the next
// argument (advancing at) unless optional and that argument starts with "-"
// or there is none. nullopt when argument is not this option or a required
// value is missing (error says so then).
std::optional<std::string> OptionValue(const std::vector<std::string_view>& arguments, size_t& at,
                                       std::string_view name, bool optional, std::string& error) {
    const std::string_view argument = arguments[at];
    if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=')
        return std::string(argument.substr(name.size() + 1));
    if (argument != name) return std::nullopt;
    if (at + 1 < arguments.size() && !(optional && arguments[at + 1].starts_with("-")))
        return std::string(arguments[++at]);
    if (!optional) error = std::string(name) + " needs a value";
    return optional ? std::optional<std::string>(std::string()) : std::nullopt;
}

}  // namespace

TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments) {
    TInstallerOptions options;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        if (auto prefix = OptionValue(arguments, at, "--wine-prefix", true, options.Error)) {
            options.InWinePrefix = true;
            options.WinePrefix = std::move(*prefix);
        } else if (auto wine = OptionValue(arguments, at, "--wine", false, options.Error)) {
            options.WineProgram = std::move(*wine);
        } else if (!options.Error.empty()) {
            options.Status = TParseStatus::Error;
            return options;
        } else if (argument == "--no-setup") {
            options.NoSetup = true;
        } else if (argument == "--console") {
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
    if (!options.WineProgram.empty() && !options.InWinePrefix) {
        options.Status = TParseStatus::Error;
        options.Error = "--wine is only for --wine-prefix";
    }
    return options;
}

std::string_view InstallerUsage() {
    return "usage: tarvolen-update [--console] [--yes] [--wine-prefix [DIR]] [--wine PROGRAM]\n"
           "                       [--no-setup] [--help] [--version]\n"
           "\n"
           "Installs Tarvolen RudazuriZezezar into the game's install directory (registry\n"
           "value INSTDIR under HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen, read from\n"
           "$VORLANE_HKCU or ${XDG_CONFIG_HOME:-$HOME/.config}/vorlane/hkcu.reg), then starts\n"
           "Setup.exe /s there.\n"
           "\n"
           "  --console  ask on the terminal even where a window could be shown\n"
           "             (the terminal is used anyway when no display can be opened)\n"
           "  --yes      answer Yes without asking (unattended, on the terminal)\n"
           "  --wine-prefix [DIR]\n"
           "             update the Windows game inside the Wine or Proton prefix DIR\n"
           "             (default $WINEPREFIX, else ~/.wine): INSTDIR from DIR/user.reg,\n"
           "             the setup started through wine in that prefix\n"
           "  --wine PROGRAM\n"
           "             the wine that starts the setup (default: wine from PATH)\n"
           "  --no-setup do not start Setup.exe\n"
           "  --help     show this text\n"
           "  --version  show the program's version\n"
           "\n"
           "Exit status: 0 when installed or declined, 1 when the update failed,\n"
           "2 for a bad command line.\n";
}

std::string InstallerVersion() { return "tarvolen-update " + std::string(kVersion) + "\n"; }

}  // namespace vorlane
