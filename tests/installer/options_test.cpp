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

TEST(InstallerOptions, WinePrefixOptions) {
    struct Case {
        std::vector<std::string_view> args;
        TParseStatus status;
        bool inPrefix;
        std::string prefix, wine;
        bool noSetup, yes;
    };
    const Case cases[] = {
        {{"--wine-prefix"}, TParseStatus::Run, true, "", "", false, false},
        {{"--wine-prefix", "--yes"}, TParseStatus::Run, true, "", "", false, true},
        {{"--wine-prefix", "/p x", "--yes"}, TParseStatus::Run, true, "/p x", "", false, true},
        {{"--wine-prefix=-odd"}, TParseStatus::Run, true, "-odd", "", false, false},
        {{"--wine-prefix", "pfx", "--wine", "/opt/proton/wine", "--no-setup"}, TParseStatus::Run, true, "pfx",
         "/opt/proton/wine", true, false},
        {{"--wine=wine64", "--wine-prefix"}, TParseStatus::Run, true, "", "wine64", false, false},
        {{"--no-setup"}, TParseStatus::Run, false, "", "", true, false},
        {{"--wine", "wine64"}, TParseStatus::Error, false, "", "wine64", false, false},  // no prefix
        {{"--wine-prefix", "--wine"}, TParseStatus::Error, true, "", "", false, false},  // no program
        {{"--wine-prefixes"}, TParseStatus::Error, false, "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const TInstallerOptions o = ParseInstallerOptions(c.args);
        EXPECT_EQ(o.Status, c.status) << o.Error;
        if (c.status == TParseStatus::Error) {
            EXPECT_FALSE(o.Error.empty());
            continue;
        }
        EXPECT_EQ(o.InWinePrefix, c.inPrefix);
        EXPECT_EQ(o.WinePrefix, c.prefix);
        EXPECT_EQ(o.WineProgram, c.wine);
        EXPECT_EQ(o.NoSetup, c.noSetup);
        EXPECT_EQ(o.AnswerYes, c.yes);
    }
}

}  // namespace
}  // namespace vorlane
