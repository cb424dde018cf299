// Output that never arrives: with standard output on /dev/full every command
// that writes there exits 1 and says so, however small its output (printf's
// buffered lines fail only when flushed at the end).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

TEST(VopackLostOutput, EveryCommandFailsWhenStandardOutputIsFull) {
    const TTempDir dir;
    const std::string pack = dir.Path("p.pak");
    MakeFile(dir.Path("a.txt"), "alpha");
    ASSERT_EQ(RunVopack({"create", pack, dir.Path("a.txt")}).Status, 0);
    ASSERT_EQ(RunVopack({"compress", "-m", "mariel", dir.Path("a.txt"), dir.Path("a.mariel")}).Status, 0);

    const std::vector<std::vector<std::string>> commands = {
        {"list", pack},
        {"list", "--json", pack},
        {"verify", pack},
        {"cat", pack, "a.txt"},
        {"compress", "-m", "mariel", dir.Path("a.txt")},
        {"decompress", "-m", "mariel", "-s", "5", dir.Path("a.mariel")},
        {"--help"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args.front());
        ASSERT_EQ(RunVopack(args).Status, 0);  // fine where the output has room
        const TToolRun lost = RunVopack(args, {}, TInputKind::File, "/dev/full");
        EXPECT_EQ(lost.Status, 1);
        EXPECT_NE(lost.Err.find("vopack: standard output: cannot write: "), std::string::npos) << lost.Err;
    }
}

}  // namespace
}  // namespace vorlane::testing
