// The replace helper: the old file stays whole until the new one is
// complete, the new one gets its time and the old one's mode, and nothing
// is left beside it on any path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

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

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

constexpr uint64_t kTime = 0x01D0000000000000ULL;  // a FILETIME in 2014

TEST(ReplaceFile, OldFileStaysUntilCommitThenTheNewOneWithItsTimeAndTheOldMode) {
    TTempDir dir;
    const std::string path = dir.Path("Setup.exe");
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0751);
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
    EXPECT_EQ(ModeOf(path), 0751u);
    EXPECT_EQ(FileCount(dir), 1u);

    // A new file: 0666 less the umask; no time given, none set.
    const mode_t mask = ::umask(027);
    TReplaceFile fresh(dir.Path("New.txt"), ".scratch-");
    ::umask(mask);
    EXPECT_TRUE(fresh.TempPath().starts_with(dir.Path(".scratch-")));
    ASSERT_TRUE(fresh.Commit());
    EXPECT_EQ(ModeOf(dir.Path("New.txt")), 0640u);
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
        EXPECT_EQ(file.Error(), "cannot replace it: Is a directory");
    }
    EXPECT_TRUE(std::filesystem::exists(blocked + "/inside"));
    EXPECT_EQ(FileCount(dir), 2u);

    TReplaceFile nowhere(dir.Path("missing/x.txt"));
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_EQ(nowhere.Error(), "cannot create a temporary file beside it: No such file or directory");
    EXPECT_FALSE(nowhere.Write("x", 1));
    EXPECT_FALSE(nowhere.Commit(kTime));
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
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace vorlane
