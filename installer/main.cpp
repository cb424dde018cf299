// tarvolen-update: the program entry. Parses the command line, then either
// lists or checks the carried pack, recovers an interrupted update, or picks
// the window or the console dialogue and runs the main form.
//
// On Windows the program is of the window kind: it has standard streams only
// when its starter hands them over or has a console to attach to. Without
// them the usage and command-line errors come up as message boxes.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

#include "installer/install_target.h"
#include "installer/main_form.h"
#include "installer/main_form_description.h"
#include "installer/options.h"
#include "installer/update_commands.h"
#include "installer/update_log.h"
#include "platform/application.h"
#include "platform/console.h"
#include "platform/resource.h"
#include "platform/ui_console.h"
#include "platform/ui_window.h"
#include "platform/wine_prefix.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The window where a display can be opened (its message boxes become
// dialogs), else the console dialogue (message boxes as lines on standard
// error, the application's default). Unattended runs never show a window:
// nobody would be there to close its message boxes.
std::unique_ptr<vorlane::TFormView> CreateView(const vorlane::TInstallerOptions& options) {
    using namespace vorlane;
    if (!options.Console && !options.AnswerYes && OpenWindowDisplay()) {
        Application().SetBackend(CreateWindowMessageBackend());
        return CreateWindowFormView(MainFormDescription());
    }
    return std::make_unique<TConsoleFormView>(MainFormDescription(), std::cin, std::cout, options.AnswerYes);
}

// Points the update at the prefix the command line names; false (with the
// reason on standard error) when no prefix can be named.
bool SelectTarget(const vorlane::TInstallerOptions& options) {
    using namespace vorlane;
    if (!options.InWinePrefix) {
        SelectInstallTarget(std::nullopt, !options.NoSetup);
        return true;
    }
    TWinePrefixTarget target{options.WinePrefix.empty() ? DefaultWinePrefix() : options.WinePrefix,
                             options.WineProgram.empty() ? "wine" : options.WineProgram};
    if (target.Prefix.empty()) {
        std::fputs("tarvolen-update: no Wine prefix: give --wine-prefix DIR, or set WINEPREFIX or HOME\n", stderr);
        return false;
    }
    if (WineServerRuns(target.Prefix))
        std::fprintf(stderr,
                     "tarvolen-update: warning: Wine is running in %s: the game or another program may hold its "
                     "files open, and user.reg may lag behind the running registry\n",
                     target.Prefix.c_str());
    SelectInstallTarget(std::move(target), !options.NoSetup);
    return true;
}

int RunInstaller(const vorlane::TInstallerOptions& options) {
    using namespace vorlane;
    int status = kExitSuccess;
    TUpdateLog log = options.LogFile.empty() ? TUpdateLog() : TUpdateLog(options.LogFile);
    if (!log.Error().empty()) std::cerr << "tarvolen-update: " << log.Error() << '\n';
    try {
        Application().SetTitle("Tarvolen Viziveg");
        if (options.Action == TInstallerAction::List || options.Action == TInstallerAction::Check) {
            TResourceStream payload(kPackResourceName);
            return options.Action == TInstallerAction::List ? ListPayload(payload, std::cout, std::cerr)
                                                            : CheckPayload(payload, std::cout, std::cerr);
        }
        // Recovery asks nothing: no window for it.
        const std::unique_ptr<TFormView> view =
            options.Action == TInstallerAction::Recover
                ? std::make_unique<TConsoleFormView>(MainFormDescription(), std::cin, std::cout, false)
                : CreateView(options);
        TMainForm form(nullptr, *view);
        form.Settings.Target = options.Target;
        form.Settings.NoSetup = options.NoSetup;
        form.Settings.Jobs = options.Jobs;
        form.Settings.Log = options.LogFile.empty() ? nullptr : &log;
        if (options.Action == TInstallerAction::Recover) return RecoverInstallDir(form.GetInstallDir(), std::cout, std::cerr);
        log.Line("start " + LogTimeNow());
        MainForm = &form;
        form.Run();
        status = form.UpdateFailed() ? kExitFailed : kExitSuccess;
        MainForm = nullptr;
    } catch (const std::exception& e) {
        MainForm = nullptr;
        Application().ShowException(e);
        log.Line("result failed, exit 1");
        status = kExitFailed;
    }
    return status;
}

// Text for the user outside an update: on stream where the streams lead
// somewhere, else in a message box with icon.
void Tell(const std::string& text, std::FILE* stream, bool connected, uint32_t icon) {
    using namespace vorlane;
    if (connected || !OpenWindowDisplay()) {
        std::fputs(text.c_str(), stream);
        return;
    }
    Application().SetBackend(CreateWindowMessageBackend());
    Application().MessageBox(text, "Tarvolen Viziveg", MB_OK | icon);
}

int Run(const std::vector<std::string_view>& arguments) {
    using namespace vorlane;
    const bool connected = ConnectStandardStreams();
    SetUpStandardStreams();
    const TInstallerOptions options = ParseInstallerOptions(arguments);
    switch (options.Status) {
        case TParseStatus::Help:
            Tell(std::string(InstallerUsage()), stdout, connected, MB_ICONINFORMATION);
            return kExitSuccess;
        case TParseStatus::Version:
            Tell(InstallerVersion(), stdout, connected, MB_ICONINFORMATION);
            return kExitSuccess;
        case TParseStatus::Error:
            Tell("tarvolen-update: " + options.Error + "\n" + std::string(InstallerUsage()), stderr, connected,
                 MB_ICONSTOP);
            return kExitUsage;
        case TParseStatus::Run:
            break;
    }
    if (!SelectTarget(options)) return kExitUsage;
    return RunInstaller(options);
}

}  // namespace

#ifdef _WIN32
// The command line arrives as UTF-16 and goes on as UTF-8.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> arguments = vorlane::Utf8Arguments(argc, argv);
    const auto first = arguments.empty() ? arguments.begin() : arguments.begin() + 1;
    return Run(std::vector<std::string_view>(first, arguments.end()));
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
#endif
