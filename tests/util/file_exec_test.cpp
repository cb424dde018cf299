/*
 * Checks VoFileExec through a recording launcher: which file and working directory it hands over,
 * and which message, if any, each launcher result brings. The VoFileExec tests start nothing,
 * since TScopedLauncher installs its lambda with SetFileLauncher and puts the previous launcher
 * back when it goes, while TScopedMessageRecorder catches the messages. OpenWithProgram's own
 * checks run in a real temporary directory with "true" as the opener.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_recorder.h"
#include "tests/temp_dir.h"
#include "util/file_exec.h"

namespace vorlane {
namespace {

struct TLaunch {
    std::string File;
    std::string Directory;
    bool operator==(const TLaunch&) const = default;
};

// Records the launches VoFileExec asks for and answers Result; restores the
// previous launcher afterwards. Nothing is started.
class TScopedLauncher {
public:
    // SetFileLauncher returns the launcher it replaces, kept in FPrevious. The lambda reads Result
    // through this, so a Result set after construction applies to later launches.
    TScopedLauncher()
        : FPrevious(SetFileLauncher([this](const std::string& file, const std::string& directory) {
              Launches.push_back({file, directory});
              return Result;
          })) {}
    ~TScopedLauncher() { SetFileLauncher(std::move(FPrevious)); }
    TScopedLauncher(const TScopedLauncher&) = delete;
    TScopedLauncher& operator=(const TScopedLauncher&) = delete;

    std::vector<TLaunch> Launches;
    // Launches succeed unless a test sets another result.
    int Result = erStarted;

private:
    TFileLauncher FPrevious;
};

TEST(VoFileExec, EmptyNameStartsAndShowsNothing) {
    TScopedMessageRecorder recorder;
    TScopedLauncher launcher;
    // A failing result is set, so a launch would also leave a message; both lists staying empty
    // shows the call returned before launching.
    launcher.Result = erFileNotFound;
    VoFileExec("");
    EXPECT_TRUE(launcher.Launches.empty());
    EXPECT_TRUE(recorder->Messages.empty());
}

TEST(VoFileExec, WorkingDirectoryIsTheDirectoryPart) {
    const struct {
        const char* Name;
        const char* Directory;
    } cases[] = {
        {"/data/readme.txt", "/data"},
        {"/setup.exe", "/"},  // the root keeps its slash
        {"readme.txt", ""},
        {"docs/manual/a.pdf", "docs/manual"},
        {"/data/", "/data"},
        {"a//b", "a//"},  // a slash after a slash stays
        {"/データ/説明書.txt", "/データ"},
        {"C:\\Data\\readme.txt", ""},  // backslash and colon are name characters here
    };
    TScopedMessageRecorder recorder;
    TScopedLauncher launcher;
    // Launches are recorded in call order, so index i matches cases[i].
    for (const auto& c : cases) VoFileExec(c.Name);
    ASSERT_EQ(launcher.Launches.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(launcher.Launches[i], (TLaunch{cases[i].Name, cases[i].Directory})) << cases[i].Name;
    }
    EXPECT_TRUE(recorder->Messages.empty());
}

TEST(VoFileExec, FailureShowsTheTextOfItsResult) {
    const struct {
        int Result;
        const char* Text;  // nullptr: no message
    } cases[] = {
        {0, "システムに､ メモリまたはリソースが足りません。"},
        {2, "指定されたファイルが見つかりませんでした。"},
        {3, "指定されたパスが見つかりませんでした。"},
        {11, ".EXEファイルが無効です (Win32 .EXEではないか､ .EXEイメージ内のエラーです)。"},
        {26, "共有違反が発生しました。"},
        {27, "ファイル名の関連付けが不完全､ または無効です。"},
        {28, "要求タイム アウトのためにDDEトランザクションを完了できませんでした。"},
        {29, "DDEトランザクションが失敗しました。"},
        {30, "ほかのDDEトランザクションが処理されているために､ DDEトランザクションを完了できませんでした。"},
        {31, "指定されたファイル名拡張子には､ アプリケーションが関連付けられていません。"},
        {5, "不明なエラー"},
        {8, "不明なエラー"},
        {1, "不明なエラー"},
        {-1, "不明なエラー"},
        {32, nullptr},
        {42, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh recorder and launcher per case, so each case sees only its own message.
        TScopedMessageRecorder recorder;
        TScopedLauncher launcher;
        launcher.Result = c.Result;
        VoFileExec("/data/readme.txt");
        // Results 32 and 42 show nothing; codes without a text of their own (1, 5, 8, -1) share
        // one generic message.
        if (!c.Text) {
            EXPECT_TRUE(recorder->Messages.empty()) << c.Result;
            continue;
        }
        // Each failure gives exactly one message: its text, the same caption and the same 0x10
        // flags.
        EXPECT_EQ(recorder->Messages, (std::vector<TRecordedMessage>{{c.Text, "エラー", 0x10}})) << c.Result;
    }
}

// The desktop launcher's own checks, with harmless programs in place of the
// desktop opener.
TEST(OpenWithProgram, ChecksTheFileBeforeStarting) {
    TTempDir dir;
    const std::string file = dir.Path("readme.txt");
    std::ofstream(file) << "x";
    const std::string root = dir.Root().string();
    EXPECT_EQ(OpenWithProgram("true", dir.Path("missing.txt"), root), erFileNotFound);
    EXPECT_EQ(OpenWithProgram("true", dir.Path("missing/readme.txt"), dir.Path("missing")), erPathNotFound);
    // A regular file used as a directory counts as a missing path, not a missing file.
    EXPECT_EQ(OpenWithProgram("true", file + "/inner.txt", file), erPathNotFound);
    EXPECT_EQ(OpenWithProgram("true", file + std::string("\0/x", 3), root), erPathNotFound);  // no cut-short name
    // With the file present, an opener that cannot be found gives erNoAssoc.
    EXPECT_EQ(OpenWithProgram("vorlane-test-no-such-opener", file, root), erNoAssoc);
    EXPECT_EQ(OpenWithProgram("true", file, root), erStarted);
    EXPECT_EQ(OpenWithProgram("true", file, ""), erStarted);
}

}  // namespace
}  // namespace vorlane
