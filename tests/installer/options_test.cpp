/*
 * Checks ParseInstallerOptions against tables: each row gives the arguments and the status and
 * fields it should yield. Fields a row leaves out fall back to the defaults in its struct, so
 * short rows mean "nothing else set". The tables show which spellings are taken, that a value
 * option takes the next argument or an "=" form, and what is refused. The last table depends on
 * kWinePrefixes, so the same rows expect Error on builds without Wine prefixes.
 */
#include <gtest/gtest.h>

#include "installer/options.h"
#include "platform/wine_prefix.h"

namespace vorlane {
namespace {

TEST(InstallerOptions, ParsesTheCommandLine) {
    using A = TInstallerAction;
    // Defaults match an empty command line: Run, no flags, the Update action, and empty target and
    // log.
    struct Case {
        std::vector<std::string_view> args;
        TParseStatus status;
        bool console = false, yes = false, noSetup = false;
        A action = A::Update;
        std::string target = {}, log = {};
    };
    // From the rows: "/y" and "/s" are refused, but "/yes", "/?" and "/help" are taken. Parsing
    // goes on after help ("/yes" still sets AnswerYes). Repeating an action is allowed, but a
    // second, different action is an Error that keeps the first. "--target" takes the next
    // argument even when it is "--yes". The "=" form splits at the first "=", so "/g=d" stays
    // whole.
    const Case cases[] = {
        {{}, TParseStatus::Run},
        {{"--console"}, TParseStatus::Run, true},
        {{"--yes"}, TParseStatus::Run, false, true},
        {{"--yes", "--console"}, TParseStatus::Run, true, true},
        {{"/yes"}, TParseStatus::Run, false, true},
        {{"/?"}, TParseStatus::Help},
        {{"/help", "/yes"}, TParseStatus::Help, false, true},
        {{"/y"}, TParseStatus::Error},
        {{"--help"}, TParseStatus::Help},
        {{"-h", "--console"}, TParseStatus::Help, true},
        {{"--version"}, TParseStatus::Version},
        {{"-V", "--yes"}, TParseStatus::Version, false, true},
        {{"--no-setup", "--yes"}, TParseStatus::Run, false, true, true},
        {{"--recover"}, TParseStatus::Run, false, false, false, A::Recover},
        {{"--list"}, TParseStatus::Run, false, false, false, A::List},
        {{"--check", "--check"}, TParseStatus::Run, false, false, false, A::Check},
        {{"--target", "/g d", "--log", "u.log"}, TParseStatus::Run, false, false, false, A::Update, "/g d", "u.log"},
        {{"--target=/g=d", "--log=u.log"}, TParseStatus::Run, false, false, false, A::Update, "/g=d", "u.log"},
        {{"--recover", "--target", "--yes"}, TParseStatus::Run, false, false, false, A::Recover, "--yes"},
        {{"--console", "/s"}, TParseStatus::Error, true},
        {{"yes"}, TParseStatus::Error},
        {{"--target"}, TParseStatus::Error},
        {{"--log="}, TParseStatus::Error},
        {{"--targets=x"}, TParseStatus::Error},
        {{"--list", "--check"}, TParseStatus::Error, false, false, false, A::List},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const TInstallerOptions o = ParseInstallerOptions(c.args);
        EXPECT_EQ(o.Status, c.status);
        EXPECT_EQ(o.Console, c.console);
        EXPECT_EQ(o.AnswerYes, c.yes);
        EXPECT_EQ(o.NoSetup, c.noSetup);
        EXPECT_EQ(o.Action, c.action);
        EXPECT_EQ(o.Target, c.target);
        EXPECT_EQ(o.LogFile, c.log);
        // Error text is present exactly when the status is Error, in every row.
        EXPECT_EQ(o.Error.empty(), c.status != TParseStatus::Error);
    }
}

// An absent count leaves Jobs at 0. The joined form "-j3" is refused like 0, negative, empty or
// trailing-junk values.
TEST(InstallerOptions, JobsTakeAWholeNumberFromOne) {
    const struct {
        std::vector<std::string_view> args;
        TParseStatus status;
        int jobs;
    } cases[] = {
        {{}, TParseStatus::Run, 0},
        {{"-j", "3", "--yes"}, TParseStatus::Run, 3},
        {{"--jobs=1"}, TParseStatus::Run, 1},
        {{"--jobs", "12"}, TParseStatus::Run, 12},
        {{"-j", "0"}, TParseStatus::Error, 0},
        {{"-j", "2x"}, TParseStatus::Error, 0},
        {{"--jobs=-1"}, TParseStatus::Error, 0},
        {{"--jobs="}, TParseStatus::Error, 0},
        {{"-j"}, TParseStatus::Error, 0},
        {{"-j3"}, TParseStatus::Error, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const TInstallerOptions o = ParseInstallerOptions(c.args);
        EXPECT_EQ(o.Status, c.status) << o.Error;
        // Jobs is compared only on Run rows, since the table's 0 on Error rows is filler.
        if (c.status == TParseStatus::Run) {
            EXPECT_EQ(o.Jobs, c.jobs);
        }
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
    // Unlike "--target", "--wine-prefix" followed by "--yes" takes no prefix and leaves "--yes" as
    // its own option. Its "=" form takes "-odd" as is. "--wine" without a prefix, or without a
    // program, is an Error.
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
        // Windows has no prefixes to update: every use of one is refused.
        const TParseStatus expected = c.inPrefix && !kWinePrefixes ? TParseStatus::Error : c.status;
        EXPECT_EQ(o.Status, expected) << o.Error;
        // Error rows check only that a message is given. Their other fields are not compared.
        if (expected == TParseStatus::Error) {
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
