// Changing commands run at the same time on one pack: each waits for the one
// before it, so no change is lost (real processes, racing for the pack).
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

// Sorted because the racing adds land in an order that changes from run to run.
std::vector<std::string> LiveNames(const std::string& pack) {
    std::vector<std::string> names;
    for (const nlohmann::json& entry : ListJson(pack))
        if (!entry["deleted"]) names.push_back(entry["name"]);
    std::sort(names.begin(), names.end());
    return names;
}

// Each trial makes a pack holding only f3.txt, then adds f1.txt and f2.txt and deletes f3.txt at
// once from three processes. All three must succeed, and exactly f1.txt and f2.txt must remain.
TEST(PackLock, ConcurrentChangesAllLand) {
    TTempDir dir;
    const std::string pack = dir.Path("p.vp");
    // Large enough that the adds overlap (each takes a while to encode).
    MakeFile(dir.Path("f1.txt"), CompressibleText(2 << 20));
    // 2 << 20 is 2097152 bytes per file.
    MakeFile(dir.Path("f2.txt"), RandomBytes(2 << 20, 1));
    MakeFile(dir.Path("f3.txt"), "three");
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // create starts a fresh pack each trial; otherwise the adds of the next trial would clash
        // with the names left by the last one.
        ASSERT_EQ(RunVopack({"create", pack, dir.Path("f3.txt")}).Status, 0);
        auto first = std::async(std::launch::async, [&] { return RunVopack({"add", pack, dir.Path("f1.txt")}); });
        auto second = std::async(std::launch::async, [&] { return RunVopack({"add", pack, dir.Path("f2.txt")}); });
        auto third = std::async(std::launch::async, [&] { return RunVopack({"delete", pack, "f3.txt"}); });
        // get() waits for each process to end, so the pack is read only after all three have
        // finished.
        for (auto* run : {&first, &second, &third}) {
            const TToolRun done = run->get();
            EXPECT_EQ(done.Status, 0) << done.Err;
        }
        EXPECT_EQ(LiveNames(pack), (std::vector<std::string>{"f1.txt", "f2.txt"}));
        EXPECT_EQ(RunVopack({"verify", pack}).Status, 0);
    }
}

TEST(PackLock, AChangeWaitsWhileThePackIsLocked) {
    TTempDir dir;
    const std::string pack = dir.Path("p.vp");
    MakeFile(dir.Path("a.txt"), "alpha");
    ASSERT_EQ(RunVopack({"create", pack, dir.Path("a.txt")}).Status, 0);
    // The test takes the pack's lock itself; a second TryOnce attempt in the same process must
    // then report Busy.
    auto held = std::make_unique<TFileLock>(pack, TFileLock::TryOnce);
    ASSERT_TRUE(held->IsLocked());
    EXPECT_EQ(TFileLock(pack, TFileLock::TryOnce).Outcome(), TFileLock::Busy);
    auto deletion = std::async(std::launch::async, [&] { return RunVopack({"delete", pack, "a.txt"}); });
    // The delete must still be waiting 300 ms later, while the lock is held.
    EXPECT_EQ(deletion.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Dropping the held lock lets the waiting delete go on. It succeeds, and its only message is
    // the notice that it waited.
    held.reset();
    const TToolRun done = deletion.get();
    EXPECT_EQ(done.Status, 0);
    EXPECT_EQ(done.Err, "vopack: " + pack + ": waiting for another change of the pack to finish\n");
    EXPECT_TRUE(LiveNames(pack).empty());
    // TryOnce on a path that does not exist reports Missing.
    EXPECT_EQ(TFileLock(dir.Path("missing"), TFileLock::TryOnce).Outcome(), TFileLock::Missing);
}

}  // namespace
}  // namespace vorlane::testing
