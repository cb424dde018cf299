#include "installer/install_target.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "installer/main_form.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/wine_prefix.h"

namespace vorlane {

namespace {

constexpr std::string_view kUserRegistryFile = "/user.reg";

// What this run was told by the command line, and what the prefix's
// INSTDIR read (the Windows text and where it was mapped to).
struct TTargetState {
    std::optional<TWinePrefixTarget> Wine;
    bool RunSetup = true;
    std::string WindowsDir;
    std::string MappedDir;
};

TTargetState& State() {
    static TTargetState state;
    return state;
}

// C0 controls and DEL as bytes; C1 controls (U+0080-U+009F) as their UTF-8
// form C2 80 .. C2 9F.
bool HoldsControlCharacter(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// INSTDIR of the prefix's user.reg as written there (a Windows path); empty
// when missing or not a string.
std::string ReadWineInstallDir(const std::string& prefix) {
    TRegistry registry(prefix + std::string(kUserRegistryFile), TRegistryFileFormat::Wine);
    if (!registry.OpenKey(kRegistryKey)) return {};
    try {
        return registry.ReadString(kInstallDirValue);
    } catch (const ERegistryException&) {
        return {};
    }
}

// The Windows path of path, a file under the mapped install directory.
std::string WindowsPathOf(const std::string& path, const TTargetState& state) {
    std::string windows = state.WindowsDir;
    while (!windows.empty() && (windows.back() == '\\' || windows.back() == '/')) windows.pop_back();
    std::string rest = path.starts_with(state.MappedDir) ? path.substr(state.MappedDir.size()) : path;
    for (char& c : rest)
        if (c == '/') c = '\\';
    return windows + "\\" + rest;
}

}  // namespace

bool IsUsableInstallDir(std::string_view dir) {
    return IsPathText(dir) && !HoldsControlCharacter(dir) && DirectoryIsExist(std::string(dir));
}

std::string DefaultWinePrefix() {
    if (std::string prefix = EnvironmentValue("WINEPREFIX"); !prefix.empty()) return prefix;
    const std::string home = EnvironmentValue("HOME");
    return home.empty() ? std::string() : home + "/.wine";
}

void SelectInstallTarget(std::optional<TWinePrefixTarget> prefix, bool runSetup) {
    if (prefix) {
        // Wine wants WINEPREFIX absolute, and the setup runs in another folder.
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(prefix->Prefix, ignored);
        if (!absolute.empty()) prefix->Prefix = absolute.lexically_normal().string();
        while (prefix->Prefix.size() > 1 && prefix->Prefix.back() == '/') prefix->Prefix.pop_back();
    }
    State() = TTargetState{std::move(prefix), runSetup, {}, {}};
}

std::optional<std::string> WinePrefixInstallDir() {
    TTargetState& state = State();
    if (!state.Wine) return std::nullopt;
    state.WindowsDir = ReadWineInstallDir(state.Wine->Prefix);
    const std::optional<std::string> mapped =
        state.WindowsDir.empty() ? std::nullopt : MapWindowsPath(state.Wine->Prefix, state.WindowsDir);
    state.MappedDir = mapped ? *mapped + "/" : std::string();
    return state.MappedDir;
}

bool StartSetupProgram(const std::string& path, const std::vector<std::string>& arguments) {
    const TTargetState& state = State();
    if (!state.RunSetup) return true;
    if (!state.Wine) return StartProcess(path, arguments);
    std::vector<std::string> wineArguments{WindowsPathOf(path, state)};
    wineArguments.insert(wineArguments.end(), arguments.begin(), arguments.end());
    return StartProgram(state.Wine->WineProgram, wineArguments, {"WINEPREFIX=" + state.Wine->Prefix});
}

}  // namespace vorlane
