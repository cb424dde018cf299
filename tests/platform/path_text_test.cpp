#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using namespace std::string_literals;

// Text with a NUL names no file: cut at the NUL it would name another one
// ("victim" here), so every function that turns text into a path refuses it
// and leaves the file system as it was.
TEST(PathText, TextWithNulNamesNoFile) {
    TTempDir dir;
    std::filesystem::create_directory(dir.Path("game"));
    const std::string script = dir.Path("run");
    std::ofstream(script) << "#!/bin/sh\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string scriptThenJunk = script + "\0/../game"s;

    EXPECT_THROW(TFileStream(dir.Path("victim") + "\0/../game/Data.bin"s, fmCreate), EFOpenError);
    EXPECT_THROW(TFileStream(scriptThenJunk, fmOpenReadWrite), EFOpenError);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("victim")));
    EXPECT_FALSE(FileIsExist(scriptThenJunk));
    EXPECT_FALSE(DirectoryIsExist(dir.Path("game") + "\0x"s));
    EXPECT_FALSE(GetFileLastWriteTime(scriptThenJunk).has_value());
    const uint64_t before = *GetFileLastWriteTime(script);
    EXPECT_FALSE(SetFileLastWriteTime(scriptThenJunk, kFileTimeUnixEpoch));
    EXPECT_EQ(GetFileLastWriteTime(script), before);
    EXPECT_FALSE(StartProcess(scriptThenJunk, {}));
    EXPECT_FALSE(StartProcess(script, {"/s", "a\0b"s}));
}

}  // namespace
}  // namespace vorlane
