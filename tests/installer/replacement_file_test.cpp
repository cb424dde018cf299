/*
 * Tests that a replacement file keeps the target's old contents until Commit. Writes go to a
 * separate temporary file in the same folder. Commit moves that file over the target and sets the
 * given last-write time. Abandoning the file, a failing commit and an unopenable path each leave
 * the old state with no temporary behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/replacement_file.h"
#include "platform/files.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

// Reads the file as raw bytes; a missing file gives an empty string, since the stream fails at
// once.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts only the folder's top-level entries, so a temporary beside the target shows as a second
// entry.
size_t FileCount(const TTempDir& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.Root()), {}));
}

constexpr uint64_t kTime = 0x01D0000000000000ULL;  // a FILETIME in 2014

TEST(ReplacementFile, OldFileStaysUntilCommitThenNewOneWithItsTime) {
    TTempDir dir;
    const std::string path = dir.Path("Readme.txt");
    std::ofstream(path) << "old";
    {
        TReplacementFile file(path);
        ASSERT_TRUE(file.IsOpen());
        file.Stream().WriteBuffer("new bytes", 9);
        EXPECT_EQ(Contents(path), "old");
        // Two entries while open: the untouched target and its temporary in the same folder.
        EXPECT_EQ(FileCount(dir), 2u);
        ASSERT_TRUE(file.Commit(kTime));
    }
    EXPECT_EQ(Contents(path), "new bytes");
    EXPECT_EQ(GetFileLastWriteTime(path), kTime);
    // One entry after the commit: the temporary became the target, and the destructor left it in
    // place.
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(ReplacementFile, AbandonedOrFailedWriteLeavesTheOldFileAndNoTemporary) {
    TTempDir dir;
    const std::string path = dir.Path("Readme.txt");
    std::ofstream(path) << "old";
    {
        TReplacementFile file(path);
        file.Stream().WriteBuffer("partial", 7);
    }
    EXPECT_EQ(Contents(path), "old");
    // Destroying the file without Commit removes its temporary and keeps the old bytes.
    EXPECT_EQ(FileCount(dir), 1u);

    // A directory in the way: the rename fails and leaves it as it was.
    const std::string blocked = dir.Path("Stages.ini");
    std::filesystem::create_directories(blocked + "/inside");
    {
        TReplacementFile file(blocked);
        ASSERT_TRUE(file.IsOpen());
        // The target is a non-empty directory, so the rename is refused and Commit returns false.
        EXPECT_FALSE(file.Commit(kTime));
    }
    EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
    // Readme.txt and the Stages.ini directory only: the failed commit's temporary is gone too.
    EXPECT_EQ(FileCount(dir), 2u);

    TReplacementFile nowhere(dir.Path("missing/x.txt"));
    // The parent folder does not exist, so nothing opens, and Commit on an unopened file fails
    // without creating anything.
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.Commit(kTime));
}

}  // namespace
}  // namespace vorlane
