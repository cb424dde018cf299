/*
 * Tests the file helpers. FileIsExist is true only for regular files and DirectoryIsExist only for
 * directories. File times convert to and from POSIX seconds plus nanoseconds and survive a round
 * trip through a file's last write time. TempDirectory follows the temp-directory variable and
 * ends in a separator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "tests/support/environment.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

TEST(FileIsExist, FilesYesDirectoriesAndMissingNo) {
    TTempDir dir;
    std::ofstream(dir.Path("file")) << "x";
    std::filesystem::create_directory(dir.Path("sub"));
    EXPECT_TRUE(FileIsExist(dir.Path("file")));
    EXPECT_FALSE(FileIsExist(dir.Path("sub")));
    EXPECT_FALSE(FileIsExist(dir.Path("missing")));
    EXPECT_FALSE(FileIsExist(""));
    EXPECT_TRUE(DirectoryIsExist(dir.Path("sub")));
}

TEST(FileTime, ConvertsBothWays) {
    // 1989-12-31 15:00:00 UTC, the default time of old packs.
    constexpr uint64_t k1990Japan = 0x01B41DDEA8EE9800ULL;
    EXPECT_EQ(FileTimeToPosix(k1990Japan), (TPosixTime{631119600, 0}));
    EXPECT_EQ(PosixToFileTime({631119600, 0}), k1990Japan);
    // One 100-ns tick past kFileTimeUnixEpoch comes out as 0 seconds and 100 nanoseconds.
    EXPECT_EQ(FileTimeToPosix(kFileTimeUnixEpoch + 1), (TPosixTime{0, 100}));
    // File time zero lies 11644473600 seconds before the POSIX epoch.
    EXPECT_EQ(FileTimeToPosix(0).Seconds, -11644473600);
    // One second earlier than that has no file time, and the conversion gives 0.
    EXPECT_EQ(PosixToFileTime({-11644473601, 0}), 0u);  // before 1601
    // The largest file time survives the trip through TPosixTime unchanged.
    EXPECT_EQ(PosixToFileTime(FileTimeToPosix(UINT64_MAX)), UINT64_MAX);
}

TEST(FileTime, SetAndGetOnDisk) {
    TTempDir dir;
    const std::string path = dir.Path("f");
    std::ofstream(path) << "x";
    constexpr uint64_t kTime = 0x01D0000012345677ULL;  // odd: every 100-ns unit must survive
    ASSERT_TRUE(SetFileLastWriteTime(path, kTime));
    EXPECT_EQ(GetFileLastWriteTime(path), kTime);
    // A missing file fails both ways: setting returns false and getting returns no value.
    EXPECT_FALSE(SetFileLastWriteTime(dir.Path("missing"), kTime));
    EXPECT_FALSE(GetFileLastWriteTime(dir.Path("missing")).has_value());
}

TEST(TempDirectory, EndsInSeparatorAndFollowsTheVariable) {
    TTempDir dir;
    testing_support::TScopedEnvironment variable(testing_support::kTempDirectoryVariable, dir.Root().string());
    const std::string temp = TempDirectory();
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(temp.back() == '/' || temp.back() == '\\') << temp;
    // Taking off the one trailing separator must leave exactly the directory set in the variable.
    EXPECT_EQ(std::filesystem::path(temp.substr(0, temp.size() - 1)), dir.Root());
}

// Names longer than 128 characters and names outside the ANSI code page are
// files like any other.
TEST(FileIsExist, LongAndJapaneseNames) {
    TTempDir dir;
    const std::string names[] = {std::string(200, 'n') + ".txt", "ゲームの説明書.txt"};
    for (const std::string& name : names) {
        const std::string path = dir.Path("") + name;
        EXPECT_FALSE(FileIsExist(path)) << name;
        TFileStream(path, fmCreate).Write("x", 1);
        EXPECT_TRUE(FileIsExist(path)) << name;
        EXPECT_FALSE(DirectoryIsExist(path)) << name;
    }
    // The root is a directory, so FileIsExist is false for it even though it exists.
    EXPECT_FALSE(FileIsExist(dir.Root().string()));
    EXPECT_TRUE(DirectoryIsExist(dir.Root().string()));
}

}  // namespace
}  // namespace vorlane
