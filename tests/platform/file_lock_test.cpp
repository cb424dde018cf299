// The lock follows a file that is replaced by a rename while a holder waits:
// the waiter ends up holding the new file, which a third party then finds
// busy (a lock left on the old, unlinked file would guard nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/file_lock.h"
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

}  // namespace
}  // namespace vorlane
