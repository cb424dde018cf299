/*
 * Turns the arguments after the program name into a TInstallerOptions in one pass from left to
 * right, then checks the options that depend on each other. Each argument is offered first to
 * TakeWinePrefix, then to TakeJobs, then to the table of switches and the table of value options;
 * an argument that no step takes ends the parse. Any refusal returns through Refuse, which keeps
 * what was parsed so far but marks it as an error. Parsing does not stop at --help or --version,
 * so a later bad argument still yields Error.
 */
#include "installer/options.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "platform/wine_prefix.h"
#include "vorlane/version.h"

namespace vorlane {

namespace {

// Switches without a value, one row each.
struct TSwitch {
    std::string_view Name;
    // Sets the one field the switch stands for. Rows may share a field, and a later argument
    // overwrites an earlier one, so --help --version leaves Status Version.
    void (*Apply)(TInstallerOptions&);
};
constexpr TSwitch kSwitches[] = {
    {"--console", [](TInstallerOptions& o) { o.Console = true; }},
    {"--yes", [](TInstallerOptions& o) { o.AnswerYes = true; }},
    {"/yes", [](TInstallerOptions& o) { o.AnswerYes = true; }},
    {"--no-setup", [](TInstallerOptions& o) { o.NoSetup = true; }},
    {"--recover", [](TInstallerOptions& o) { o.Action = TInstallerAction::Recover; }},
    {"--list", [](TInstallerOptions& o) { o.Action = TInstallerAction::List; }},
    {"--check", [](TInstallerOptions& o) { o.Action = TInstallerAction::Check; }},
    {"--help", [](TInstallerOptions& o) { o.Status = TParseStatus::Help; }},
    {"-h", [](TInstallerOptions& o) { o.Status = TParseStatus::Help; }},
    {"/?", [](TInstallerOptions& o) { o.Status = TParseStatus::Help; }},
    {"/help", [](TInstallerOptions& o) { o.Status = TParseStatus::Help; }},
    {"--version", [](TInstallerOptions& o) { o.Status = TParseStatus::Version; }},
    {"-V", [](TInstallerOptions& o) { o.Status = TParseStatus::Version; }},
};

// Options with a value ("--name VALUE" or "--name=VALUE"), one row each.
struct TValueOption {
    std::string_view Name;
    // A pointer to the string member the option fills, so one loop in ParseInstallerOptions serves
    // every row.
    std::string TInstallerOptions::*Field;
};
constexpr TValueOption kValueOptions[] = {
    {"--target", &TInstallerOptions::Target},
    {"--log", &TInstallerOptions::LogFile},
    {"--wine", &TInstallerOptions::WineProgram},
};

// TakeWinePrefix runs before the value options, so this name never reaches the --wine row.
// --wine-prefix=DIR would not match that row anyway, since the text after --wine does not start
// with '='.
constexpr std::string_view kWinePrefix = "--wine-prefix";

// --wine-prefix, --wine-prefix=DIR, or --wine-prefix DIR when the next
// argument does not start with "-"; false for any other argument.
bool TakeWinePrefix(const std::vector<std::string_view>& arguments, size_t& i, TInstallerOptions& options) {
    const std::string_view argument = arguments[i];
    // Trace: --wine-prefix=/p sets WinePrefix to /p, and --wine-prefix= sets it empty, which means
    // the default prefix. --wine-prefixes starts with the name but has no '=' after it, so it
    // falls to the next test and is not taken.
    if (argument.starts_with(kWinePrefix) && argument.substr(kWinePrefix.size()).starts_with('='))
        options.WinePrefix = argument.substr(kWinePrefix.size() + 1);
    else if (argument != kWinePrefix)
        return false;
    else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-"))
        options.WinePrefix = arguments[++i];
    options.InWinePrefix = true;
    return true;
}

// -j N, --jobs N, --jobs=N: a whole number from 1; false for any other
// argument. A missing or bad N refuses the command line through *error.
bool TakeJobs(const std::vector<std::string_view>& arguments, size_t& i, TInstallerOptions& options,
              std::string* error) {
    const std::string_view argument = arguments[i];
    std::string_view value;
    // A return of true with *error set means the argument was this option but is bad; the caller
    // tells the cases apart by whether *error is empty.
    if (argument == "-j" || argument == "--jobs") {
        if (i + 1 >= arguments.size()) {
            *error = std::string(argument) + " needs a value";
            return true;
        }
        // The next argument is taken whatever it starts with, so -j --list fails to parse as a
        // number.
        value = arguments[++i];
    } else if (argument.starts_with("--jobs=")) {
        // 7 is the length of "--jobs=".
        value = argument.substr(7);
    } else {
        return false;
    }
    int jobs = 0;
    // The whole value must be digits forming an int. "4x" stops before the end; "" and "+4" give
    // invalid_argument; a value past INT_MAX gives result_out_of_range; "-3" parses but fails the
    // jobs < 1 test.
    const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    if (problem != std::errc() || end != value.data() + value.size() || jobs < 1)
        *error = "--jobs needs a whole number from 1, not \"" + std::string(value) + "\"";
    options.Jobs = jobs;
    return true;
}

// Names the switches that set Action, so that two different ones can be refused; it must list the
// same three as kSwitches.
bool IsAction(std::string_view argument) {
    return argument == "--recover" || argument == "--list" || argument == "--check";
}

// Takes the options by value and keeps the fields parsed so far, adding Status Error and the
// reason.
TInstallerOptions Refuse(TInstallerOptions options, std::string error) {
    options.Status = TParseStatus::Error;
    options.Error = std::move(error);
    return options;
}

}  // namespace

TInstallerOptions ParseInstallerOptions(const std::vector<std::string_view>& arguments) {
    TInstallerOptions options;
    // The first action switch seen. Repeating the same one, e.g. --list --list, is accepted; only
    // a different one is refused.
    std::optional<std::string_view> action;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Both helpers may advance i past a value they consume, so the loop's ++i then moves to
        // the argument after that value.
        if (TakeWinePrefix(arguments, i, options)) continue;
        if (std::string error; TakeJobs(arguments, i, options, &error)) {
            if (!error.empty()) return Refuse(options, error);
            continue;
        }
        bool known = false;
        // The names in kSwitches all differ, so at most one row matches; the loop still runs to
        // its end.
        for (const TSwitch& s : kSwitches) {
            if (argument != s.Name) continue;
            if (IsAction(argument)) {
                if (action && *action != argument)
                    return Refuse(options, std::string(*action) + " and " + std::string(argument) + " exclude each other");
                action = argument;
            }
            s.Apply(options);
            known = true;
        }
        for (const TValueOption& v : kValueOptions) {
            if (argument == v.Name) {
                // As with -j, the next argument is taken even if it starts with '-': --log --yes
                // logs to a file named --yes.
                if (i + 1 >= arguments.size()) return Refuse(options, std::string(v.Name) + " needs a value");
                options.*v.Field = std::string(arguments[++i]);
            } else if (argument.starts_with(v.Name) && argument.substr(v.Name.size()).starts_with('=')) {
                options.*v.Field = std::string(argument.substr(v.Name.size() + 1));
            } else {
                continue;
            }
            // An empty value is refused in both forms, e.g. --target= or --target "", unlike
            // --wine-prefix=, which means the default prefix.
            if ((options.*v.Field).empty()) return Refuse(options, std::string(v.Name) + " needs a value");
            known = true;
        }
        // This also catches a switch given a value, such as --yes=1, which matches no row exactly.
        if (!known) return Refuse(options, "unknown argument: " + std::string(argument));
    }
    // These cross-checks run only after the whole command line is read, in this order, and only
    // the first that fails is reported. Where kWinePrefixes is false, any use of --wine-prefix is
    // refused.
    if (options.InWinePrefix && !kWinePrefixes)
        return Refuse(options, "--wine-prefix is for Linux: on Windows the game is updated directly");
    if (!options.WineProgram.empty() && !options.InWinePrefix) return Refuse(options, "--wine is only for --wine-prefix");
    // Trace: --target /g --wine-prefix parses both options in the loop and is refused only here.
    if (!options.Target.empty() && options.InWinePrefix) return Refuse(options, "--target and --wine-prefix exclude each other");
    return options;
}

std::string_view InstallerUsage() {
    return "usage: tarvolen-update [--console] [--yes | /yes] [--target DIR | --wine-prefix [DIR]]\n"
           "                       [--wine PROGRAM] [--no-setup] [--log FILE] [-j N]\n"
           "                       [--recover | --list | --check] [--help | /?] [--version]\n"
           "\n"
           "Installs Tarvolen RudazuriZezezar into the game's install directory (registry\n"
           "value INSTDIR under HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen, read from\n"
           "$VORLANE_HKCU or ${XDG_CONFIG_HOME:-$HOME/.config}/vorlane/hkcu.reg), then starts\n"
           "Setup.exe /s there. The update is all or nothing: if it fails, or the program\n"
           "is stopped, the game keeps its old files (an interrupted update is finished or\n"
           "undone by the next run).\n"
           "\n"
           "  --console      ask on the terminal even where a window could be shown\n"
           "                 (the terminal is used anyway when no display can be opened)\n"
           "  --yes, /yes    answer Yes without asking (unattended: no window, no\n"
           "                 message box; the messages go to standard error and the\n"
           "                 exit status tells the outcome)\n"
           "  --target DIR   install into DIR instead of the registry's INSTDIR\n"
           "  --wine-prefix [DIR]\n"
           "                 update the Windows game inside the Wine or Proton prefix DIR\n"
           "                 (default $WINEPREFIX, else ~/.wine): INSTDIR from DIR/user.reg,\n"
           "                 the setup started through wine in that prefix\n"
           "  --wine PROGRAM the wine that starts the setup (default: wine from PATH)\n"
           "  --no-setup     do not start Setup.exe after the update\n"
           "  --log FILE     append a log of the update to FILE\n"
           "  -j, --jobs N   decode N entries at once (default: one per core; 1: one\n"
           "                 after the other, without threads)\n"
           "  --recover      only finish or undo an interrupted update, then exit\n"
           "  --list         print the entries of the carried pack (name, size, time)\n"
           "  --check        verify the carried pack and every entry's CRC\n"
           "  --help, /?, /help\n"
           "                 show this text\n"
           "  --version      show the program's version\n"
           "\n"
           "Exit status: 0 when installed or declined (also when Setup.exe could not be\n"
           "started: that is reported, the update stands), 1 when the update failed and\n"
           "the game was left as it was, 2 for a bad command line. --recover: 0 when\n"
           "there was nothing to do or the interrupted update was finished or undone,\n"
           "1 when the journal was refused or could not be followed. --check: 0 when\n"
           "the pack and every entry are sound, 1 otherwise.\n";
}

std::string InstallerVersion() { return "tarvolen-update " + std::string(kVersion) + "\n"; }

}  // namespace vorlane
