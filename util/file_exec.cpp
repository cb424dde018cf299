#include "util/file_exec.h"

#include <string_view>
#include <utility>

#include "platform/application.h"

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

// Everything before the last '/'; that '/' stays when it is the first
// character or follows another one, so the root keeps its slash.
std::string ExecDirectory(const std::string& name) {
    const size_t last = name.rfind('/');
    if (last == std::string::npos) return {};
    const bool keepSlash = last == 0 || name[last - 1] == '/';
    return name.substr(0, keepSlash ? last + 1 : last);
}

int OpenWithDesktop(const std::string& file, const std::string& directory) {
    return OpenWithProgram("xdg-open", file, directory);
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
