// Updates that fail for real: a file system that fills up, a folder that
// cannot be written, a file that cannot be replaced while the files are
// swapped, and the installer killed at every step of an update. After each,
// the game is wholly old or wholly new, with nothing left over.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <random>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installer/update_commands.h"
#include "platform/files.h"
#include "tests/installer/game_snapshot.h"
#include "tests/installer/test_form.h"
#include "tests/installer/test_pack.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using testing::Snapshot;
using testing::TSnapshot;
using testing::TTestEntry;
using testing::Bytes;
using testing::RandomBytes;

void WriteFile(const std::filesystem::path& path, std::string_view bytes, uint64_t time, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
    SetFileLastWriteTime(path.string(), time);
}

constexpr uint64_t kOldTime = 0x01D0000000000000ULL;
constexpr uint64_t kNewTime = 0x01D6000000000000ULL;

// The game before the update: three files the payload replaces (one an
// executable script), one it leaves alone.
void MakeOldGame(const std::filesystem::path& game) {
    WriteFile(game / "Readme.txt", "old readme\n", kOldTime);
    WriteFile(game / "Stages.ini", "[old]\n", kOldTime + 1);
    WriteFile(game / "Setup.exe", "#!/bin/sh\necho old\n", kOldTime + 2, 0755);
    WriteFile(game / "Saves.dat", "the player's saves", kOldTime + 3);
}

// The payload: the three replacements, two new files and a deleted entry.
std::vector<TTestEntry> NewEntries() {
    return {
        {"Readme.txt", Bytes("new readme, longer than the old one\n"), kNewTime},
        {"Stages.ini", RandomBytes(40000, 1), kNewTime + 1, true},
        {"", Bytes("deleted"), kNewTime},
        {"Setup.exe", Bytes("#!/bin/sh\necho new\n"), kNewTime + 2},
        {"Noise.bin", RandomBytes(70000, 2), kNewTime + 3, true},
        {"\x82\xCD\x82\xB6\x82\xDF\x82\xC9.txt", Bytes("はじめに"), kNewTime + 4},  // はじめに.txt
    };
}

class UpdateFaults : public ::testing::Test {
protected:
    UpdateFaults() {
        FPrevious = Application().SetBackend(std::make_unique<testing::TLoggingBackend>(Log));
        Game = Dir.Root() / "Game";
        std::filesystem::create_directory(Game);
    }
    ~UpdateFaults() override { Application().SetBackend(std::move(FPrevious)); }

    // Runs the update of Game with pack; the form's verdict.
    bool Update(const std::vector<uint8_t>& pack) {
        testing::TLoggingView view(Log);
        testing::TTestMainForm form(view, Log);
        form.PackBytes = pack;
        form.Settings.Target = Game.string();
        form.Settings.Diagnostics = &Causes;
        form.Run();
        return !form.UpdateFailed();
    }

    TTempDir Dir;
    std::filesystem::path Game;
    testing::TLog Log;
    std::ostringstream Causes;

private:
    std::unique_ptr<TMessageBackend> FPrevious;
};

// The immutable flag (root only): neither renamed nor written, nor, on a
// folder, can anything be created in it. Cleared again on every path.
class TImmutable {
public:
    explicit TImmutable(const std::filesystem::path& path) : FPath(path) { FSet = Change(true); }
    ~TImmutable() {
        if (FSet) Change(false);
    }
    bool IsSet() const { return FSet; }

private:
    bool Change(bool on) const {
        const int fd = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        const bool changed = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                             (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                              ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0) ::close(fd);
        return changed;
    }
    std::filesystem::path FPath;
    bool FSet = false;
};

// A size-limited tmpfs mounted over a folder (root only), unmounted on every path.
class TSmallFileSystem {
public:
    TSmallFileSystem(const std::filesystem::path& at, const char* size) : FAt(at) {
        FMounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~TSmallFileSystem() {
        if (FMounted) ::umount2(FAt.c_str(), MNT_DETACH);
    }
    bool IsMounted() const { return FMounted; }

private:
    std::filesystem::path FAt;
    bool FMounted = false;
};

TEST_F(UpdateFaults, AFileSystemThatFillsUpLeavesTheOldGame) {
    const TSmallFileSystem small(Game, "96k");
    if (!small.IsMounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    MakeOldGame(Game);
    const TSnapshot before = Snapshot(Game);
    EXPECT_FALSE(Update(testing::BuildTestPack(NewEntries())));  // 110 KB of new files
    EXPECT_EQ(Snapshot(Game), before);
    EXPECT_NE(Causes.str().find("No space left on device"), std::string::npos) << Causes.str();
}

// Room for the old files (4 pages of 4 KiB) and every staged file (31
// pages), not for the journal: phase (b) fails, nothing was swapped.
TEST_F(UpdateFaults, AJournalThatCannotBeWrittenLeavesTheOldGame) {
    if (::sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "the sizes here are counted in 4 KiB pages";
    const TSmallFileSystem small(Game, "140k");
    if (!small.IsMounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    MakeOldGame(Game);
    const TSnapshot before = Snapshot(Game);
    EXPECT_FALSE(Update(testing::BuildTestPack(NewEntries())));
    EXPECT_EQ(Snapshot(Game), before);
    EXPECT_NE(Causes.str().find(".tarvolen-update.journal: cannot write: No space left on device"), std::string::npos)
        << Causes.str();
}

TEST_F(UpdateFaults, AFolderThatCannotBeWrittenLeavesTheOldGame) {
    MakeOldGame(Game);
    const TSnapshot before = Snapshot(Game);
    // Root ignores the mode; the immutable flag holds it too.
    std::optional<TImmutable> immutable;
    ::chmod(Game.c_str(), 0555);
    if (::geteuid() == 0) {
        immutable.emplace(Game);
        if (!immutable->IsSet()) GTEST_SKIP() << "cannot make a folder read-only for root here";
    }
    EXPECT_FALSE(Update(testing::BuildTestPack(NewEntries())));
    immutable.reset();
    ::chmod(Game.c_str(), 0755);
    EXPECT_EQ(Snapshot(Game), before);
    EXPECT_NE(Causes.str().find("Readme.txt: cannot create a temporary file beside it"), std::string::npos)
        << Causes.str();
}

// Phase (c) fails at the third replaced file: the two before it are put back.
TEST_F(UpdateFaults, AFileThatCannotBeReplacedPutsTheOldFilesBack) {
    MakeOldGame(Game);
    const TSnapshot before = Snapshot(Game);
    const TImmutable stuck(Game / "Setup.exe");
    if (!stuck.IsSet()) GTEST_SKIP() << "cannot make a file immutable here (needs root)";
    EXPECT_FALSE(Update(testing::BuildTestPack(NewEntries())));
    EXPECT_EQ(Snapshot(Game), before);
    EXPECT_NE(Causes.str().find("Setup.exe: cannot be replaced: Operation not permitted; the old files were put back"),
              std::string::npos)
        << Causes.str();
}

// The child of the crash table: updates the game named in the environment,
// dying at the step VORLANE_TEST_CRASH_AFTER names. Skipped when run alone.
TEST_F(UpdateFaults, CrashChild) {
    const char* game = std::getenv("VORLANE_TEST_CRASH_GAME");
    if (!game || !std::getenv("VORLANE_TEST_CRASH_AFTER")) GTEST_SKIP() << "run by CrashAtEveryStepThenRecover";
    Game = game;
    EXPECT_TRUE(Update(testing::BuildTestPack(NewEntries())));
}

// Runs CrashChild in a new process dying after its crashAfter-th file
// operation. True when it was killed, false when it finished.
bool RunCrashingUpdate(const std::filesystem::path& game, int crashAfter) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("VORLANE_TEST_CRASH_AFTER", std::to_string(crashAfter).c_str(), 1);
        ::setenv("VORLANE_TEST_CRASH_GAME", game.c_str(), 1);
        ::execl("/proc/self/exe", "installer_tests", "--gtest_filter=UpdateFaults.CrashChild", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the update did not finish, status " << status;
    return false;
}

// Killed at every step from staging to cleaning up, then recovered (by
// --recover, or by the next update): all old or all new, nothing left over.
TEST_F(UpdateFaults, CrashAtEveryStepThenRecover) {
    MakeOldGame(Game);
    const TSnapshot oldGame = Snapshot(Game);
    ASSERT_TRUE(Update(testing::BuildTestPack(NewEntries())));
    const TSnapshot newGame = Snapshot(Game);
    ASSERT_NE(oldGame, newGame);

    int crashes = 0, sawOld = 0, sawNew = 0;
    for (int step = 1; step < 200; ++step) {
        SCOPED_TRACE("killed after file operation " + std::to_string(step));
        std::filesystem::remove_all(Game);
        std::filesystem::create_directory(Game);
        MakeOldGame(Game);
        if (!RunCrashingUpdate(Game, step)) break;
        ++crashes;
        if (step % 2) {
            std::ostringstream out, err;
            EXPECT_EQ(RecoverInstallDir(Game.string() + "/", out, err), 0) << err.str();
            const TSnapshot after = Snapshot(Game);
            EXPECT_TRUE(after == oldGame || after == newGame);
            sawOld += after == oldGame;
            sawNew += after == newGame;
        } else {
            EXPECT_TRUE(Update(testing::BuildTestPack(NewEntries()))) << Causes.str();
            EXPECT_EQ(Snapshot(Game), newGame);
        }
    }
    EXPECT_GE(crashes, 20);
    EXPECT_GT(sawOld, 0);  // killed while staging: undone
    EXPECT_GT(sawNew, 0);  // killed while swapping or cleaning up: finished
}

}  // namespace
}  // namespace vorlane
