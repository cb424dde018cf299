#include "util/file_exec.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/application.h"
#include "platform/entry_name.h"

namespace vorlane {

namespace {

constexpr std::string_view kErrorCaption = "エラー";

struct TExecErrorText {
    int Result;
    std::string_view Text;
};

// The ､ in several texts is the half-width ideographic comma, followed by a space.
constexpr TExecErrorText kExecErrorTexts[] = {
    {erOutOfResources, "システムに､ メモリまたはリソースが足りません。"},
    {erFileNotFound, "指定されたファイルが見つかりませんでした。"},
    {erPathNotFound, "指定されたパスが見つかりませんでした。"},
    {erBadFormat, ".EXEファイルが無効です (Win32 .EXEではないか､ .EXEイメージ内のエラーです)。"},
    {erShare, "共有違反が発生しました。"},
    {erAssocIncomplete, "ファイル名の関連付けが不完全､ または無効です。"},
    {erDdeTimeout, "要求タイム アウトのためにDDEトランザクションを完了できませんでした。"},
    {erDdeFail, "DDEトランザクションが失敗しました。"},
    {erDdeBusy, "ほかのDDEトランザクションが処理されているために､ DDEトランザクションを完了できませんでした。"},
    {erNoAssoc, "指定されたファイル名拡張子には､ アプリケーションが関連付けられていません。"},
};
constexpr std::string_view kUnknownErrorText = "不明なエラー";

std::string_view ExecErrorText(int result) {
    for (const auto& entry : kExecErrorTexts) {
        if (entry.Result == result) return entry.Text;
    }
    return kUnknownErrorText;
}

bool IsSeparator(char c) { return c == '/' || (kWindowsFileNames && c == '\\'); }

// Everything before the last separator; that separator stays when it is the
// first character, follows another one, or follows a drive colon ("C:\"),
// so a root keeps it.
std::string ExecDirectory(const std::string& name) {
    const auto found = std::find_if(name.rbegin(), name.rend(), IsSeparator);
    if (found == name.rend()) return {};
    const size_t last = static_cast<size_t>(name.rend() - found) - 1;
    const bool keepSeparator =
        last == 0 || IsSeparator(name[last - 1]) || (kWindowsFileNames && last == 2 && name[1] == ':');
    return name.substr(0, keepSeparator ? last + 1 : last);
}

TFileLauncher& Launcher() {
    static TFileLauncher launcher = OpenWithDesktop;
    return launcher;
}

}  // namespace

void VoFileExec(std::string name) {
    if (name.empty()) return;
    const int result = Launcher()(name, ExecDirectory(name));
    if (result >= erStarted) return;
    Application().MessageBox(ExecErrorText(result), kErrorCaption, MB_OK | MB_ICONERROR);
}

TFileLauncher SetFileLauncher(TFileLauncher launcher) {
    if (!launcher) launcher = OpenWithDesktop;
    return std::exchange(Launcher(), std::move(launcher));
}

}  // namespace vorlane
