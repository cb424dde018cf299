#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/temp_dir.h"
#include "util/file_exec.h"

namespace vorlane {
namespace {

// The desktop launcher's own checks, with harmless programs in place of the
// desktop opener.
TEST(OpenWithProgram, ChecksTheFileBeforeStarting) {
    TTempDir dir;
    const std::string file = dir.Path("readme.txt");
    std::ofstream(file) << "x";
    const std::string root = dir.Root().string();
    EXPECT_EQ(OpenWithProgram("true", dir.Path("missing.txt"), root), erFileNotFound);
    EXPECT_EQ(OpenWithProgram("true", dir.Path("missing/readme.txt"), dir.Path("missing")), erPathNotFound);
    EXPECT_EQ(OpenWithProgram("true", file + "/inner.txt", file), erPathNotFound);
    EXPECT_EQ(OpenWithProgram("true", file + std::string("\0/x", 3), root), erPathNotFound);  // no cut-short name
    EXPECT_EQ(OpenWithProgram("vorlane-test-no-such-opener", file, root), erNoAssoc);
    EXPECT_EQ(OpenWithProgram("true", file, root), erStarted);
    EXPECT_EQ(OpenWithProgram("true", file, ""), erStarted);
}

}  // namespace
}  // namespace vorlane
