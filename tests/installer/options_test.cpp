#include <gtest/gtest.h>

#include "installer/options.h"

namespace vorlane {
namespace {

TEST(InstallerOptions, ParsesTheCommandLine) {
    struct Case { std::vector<std::string_view> args; TParseStatus status; bool console; bool yes; };
    const Case cases[] = {
        {{}, TParseStatus::Run, false, false},
        {{"--console"}, TParseStatus::Run, true, false},
        {{"--yes"}, TParseStatus::Run, false, true},
        {{"--yes", "--console"}, TParseStatus::Run, true, true},
        {{"--help"}, TParseStatus::Help, false, false},
        {{"-h", "--console"}, TParseStatus::Help, true, false},
        {{"--version"}, TParseStatus::Version, false, false},
        {{"--console", "/s"}, TParseStatus::Error, true, false},
        {{"yes"}, TParseStatus::Error, false, false},
    };
    for (const Case& c : cases) {
        const TInstallerOptions o = ParseInstallerOptions(c.args);
        EXPECT_EQ(o.Status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.Console, c.console) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.AnswerYes, c.yes) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.Error.empty(), c.status != TParseStatus::Error);
    }
}

}  // namespace
}  // namespace vorlane
