// The replace helper: the old file stays whole until the new one is
// complete, the new one gets its time, and nothing is left beside it on any
// path. (The mode it keeps is a POSIX matter: posix/replace_file_mode_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t FileCount(const TTempDir& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.Root()), {}));
}

constexpr uint64_t kTime = 0x01D0000000000000ULL;  // a FILETIME in 2014

TEST(ReplaceFile, OldFileStaysUntilCommitThenTheNewOneWithItsTime) {
    TTempDir dir;
    const std::string path = dir.Path("Setup.exe");
    std::ofstream(path) << "old";
    const std::string big(600 << 10, 'x');  // more than one gathered block
    {
        TReplaceFile file(path);
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        EXPECT_TRUE(file.TempPath().starts_with(dir.Path(".Setup.exe-")));
        ASSERT_TRUE(file.Write("new ", 4));
        ASSERT_TRUE(file.Write(big.data(), static_cast<int64_t>(big.size())));
        ASSERT_TRUE(file.Write("end", 3));
        EXPECT_EQ(Contents(path), "old");
        EXPECT_EQ(FileCount(dir), 2u);
        ASSERT_TRUE(file.Commit(kTime)) << file.Error();
    }
    EXPECT_EQ(Contents(path), "new " + big + "end");
    EXPECT_EQ(GetFileLastWriteTime(path), kTime);
    EXPECT_EQ(FileCount(dir), 1u);

    // A new file, under a prefix of the caller's.
    TReplaceFile fresh(dir.Path("New.txt"), ".scratch-");
    EXPECT_TRUE(fresh.TempPath().starts_with(dir.Path(".scratch-")));
    ASSERT_TRUE(fresh.Write("fresh", 5));
    ASSERT_TRUE(fresh.Commit());
    EXPECT_EQ(Contents(dir.Path("New.txt")), "fresh");
    EXPECT_EQ(FileCount(dir), 2u);
}

// The step that failed, then the system's reason (in the system's words).
void ExpectStepAndReason(const std::string& error, const std::string& step) {
    EXPECT_TRUE(error.starts_with(step + ": ")) << error;
    EXPECT_GT(error.size(), step.size() + 2) << error;
}

TEST(ReplaceFile, AbandonedOrFailedWritesLeaveTheOldFileAndNoTemporary) {
    TTempDir dir;
    const std::string path = dir.Path("Readme.txt");
    std::ofstream(path) << "old";
    {
        TReplaceFile file(path);
        file.Write("partial", 7);
    }
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(FileCount(dir), 1u);

    // A directory in the way: the rename fails, with the system's reason.
    const std::string blocked = dir.Path("Stages.ini");
    std::filesystem::create_directories(blocked + "/inside");
    {
        TReplaceFile file(blocked);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.Commit(kTime));
        ExpectStepAndReason(file.Error(), "cannot replace it");
    }
    EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
    EXPECT_EQ(FileCount(dir), 2u);

    TReplaceFile nowhere(dir.Path("missing/x.txt"));
    EXPECT_FALSE(nowhere.IsOpen());
    ExpectStepAndReason(nowhere.Error(), "cannot create a temporary file beside it");
    EXPECT_FALSE(nowhere.Write("x", 1));
    EXPECT_FALSE(nowhere.Commit(kTime));
}

// A pack changed in place of its copy writes the temporary file through its
// own handle, opened by the name with writes denied to others; Windows
// refuses that open while the helper still holds the file for writing.
TEST(ReplaceFile, AHandedOverFileIsWrittenByAnotherOpenAndStillCommitted) {
    TTempDir dir;
    const std::string path = dir.Path("Data.vopack");
    std::ofstream(path) << "old";
    {
        TReplaceFile file(path);
        ASSERT_TRUE(file.Write("copy", 4));
        ASSERT_TRUE(file.HandOver()) << file.Error();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Write("x", 1));
        {
            TFileStream other(file.TempPath(), fmOpenReadWrite | fmShareDenyWrite);
            other.Seek(0, soEnd);
            other.WriteBuffer(" changed", 8);
        }
        EXPECT_EQ(Contents(path), "old");
        ASSERT_TRUE(file.Commit(kTime)) << file.Error();
    }
    EXPECT_EQ(Contents(path), "copy changed");
    EXPECT_EQ(GetFileLastWriteTime(path), kTime);
    EXPECT_EQ(FileCount(dir), 1u);

    // Abandoned after the hand-over: the temporary name is still removed.
    {
        TReplaceFile file(path);
        ASSERT_TRUE(file.HandOver());
        TFileStream(file.TempPath(), fmCreate).WriteBuffer("new", 3);
    }
    EXPECT_EQ(Contents(path), "copy changed");
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(ReplaceFile, AReleasedFileStaysForTheCaller) {
    TTempDir dir;
    std::string kept;
    {
        TReplaceFile file(dir.Path("a.txt"));
        ASSERT_TRUE(file.Write("staged", 6));
        ASSERT_TRUE(file.Finish(kTime));
        kept = file.Release();
    }
    EXPECT_EQ(Contents(kept), "staged");
    EXPECT_EQ(GetFileLastWriteTime(kept), kTime);
    std::string error;
    ASSERT_TRUE(RenameDurably(kept, dir.Path("a.txt"), &error)) << error;
    EXPECT_EQ(Contents(dir.Path("a.txt")), "staged");
    EXPECT_FALSE(RenameDurably(kept, dir.Path("b.txt"), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vorlane
