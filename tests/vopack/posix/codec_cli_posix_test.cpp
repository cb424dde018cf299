// vopack decompress on an input that never ends (/dev/zero), and what it
// cost the tool's process (getrusage of the children): POSIX only.
#include <string>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/vopack/tool_runner.h"

namespace vorlane::testing {
namespace {

TEST(VopackCodec, EndlessInputIsRefusedOnceNoStreamCouldBeThatLong) {
    // /dev/zero never ends, and zeros are even a valid start of a Mariel
    // stream: only the bound on a stream for the decoded size stops it.
    for (const char* method : {"mariel", "cocotte"}) {
        for (const char* size : {"0", "1000", "1048576"}) {
            SCOPED_TRACE(std::string(method) + " -s " + size);
            const TToolRun run = RunVopack({"decompress", "-m", method, "-s", size, "/dev/zero"});
            EXPECT_EQ(run.Status, 1);
            EXPECT_NE(run.Err.find("vopack: /dev/zero: holds more than "), std::string::npos) << run.Err;
        }
    }
    // Read without bound, /dev/zero would have grown the tool to 2 GiB.
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 512L << 10) << "KiB at most in any tool run";
}

}  // namespace
}  // namespace vorlane::testing
