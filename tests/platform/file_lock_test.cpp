// The lock follows a file that is replaced by a rename while a holder waits:
// the waiter ends up holding the new file, which a third party then finds
// busy (a lock left on the old, unlinked file would guard nothing). A
// directory is locked the same way, and a held lock keeps the file's data
// readable and the file replaceable by its holder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/file_lock.h"
#include "platform/replace_file.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

TEST(FileLock, AWaiterLocksTheFileThatReplacedTheOneItWaitedFor) {
    TTempDir dir;
    const std::string path = dir.Path("p.vp");
    std::ofstream(path) << "old";
    auto first = std::make_unique<TFileLock>(path, TFileLock::WaitForIt);
    ASSERT_TRUE(first->IsLocked());
    auto waiter = std::async(std::launch::async, [&] { return std::make_unique<TFileLock>(path, TFileLock::WaitForIt); });
    // Time for the waiter to open the old file and block on it (were it later,
    // it would simply lock the new file, and the test would prove less).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::ofstream(dir.Path("new")) << "new";
    std::filesystem::rename(dir.Path("new"), path);
    first.reset();
    const std::unique_ptr<TFileLock> second = waiter.get();
    ASSERT_TRUE(second->IsLocked());
    EXPECT_EQ(TFileLock(path, TFileLock::TryOnce).Outcome(), TFileLock::Busy);
    EXPECT_EQ(TFileLock(dir.Path("gone"), TFileLock::TryOnce).Outcome(), TFileLock::Missing);
}

TEST(FileLock, AHeldLockKeepsOthersOutButNotTheHoldersOwnReadsAndReplacement) {
    TTempDir dir;
    const std::string path = dir.Path("p.vp");
    std::ofstream(path) << "old";
    for (const std::string& locked : {path, dir.Path("")}) {
        SCOPED_TRACE(locked);
        {
            TFileLock held(locked, TFileLock::TryOnce);
            ASSERT_TRUE(held.IsLocked()) << held.Error();
            EXPECT_EQ(TFileLock(locked, TFileLock::TryOnce).Outcome(), TFileLock::Busy);
            // Readers that take no lock still read, and a new file still
            // replaces the locked one.
            std::ifstream in(path, std::ios::binary);
            std::string text;
            in >> text;
            EXPECT_EQ(text, "old");
            in.close();
            TReplaceFile replacement(path);
            ASSERT_TRUE(replacement.Write("old", 3));
            ASSERT_TRUE(replacement.Commit()) << replacement.Error();
        }
        auto waiter = std::async(std::launch::async, [&] { return TFileLock(locked, TFileLock::WaitForIt).Outcome(); });
        EXPECT_EQ(waiter.get(), TFileLock::Locked);
    }
}

}  // namespace
}  // namespace vorlane
