// vopack add / delete / copy / compact: changes land whole or not at all.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

// Each test starts from a fresh temporary folder holding p.pak, created with mariel from a.txt and
// b.txt; c.txt is written too but left out of the pack so tests can add it later.
class PackEdit : public ::testing::Test {
protected:
    void SetUp() override {
        // Each source gets its own time (kSampleTime, +1, +2), so a test can check that an entry
        // keeps the time of its own file, as the compact test does with c.txt.
        MakeFile(Dir.Path("a.txt"), CompressibleText(5000), kSampleTime);
        MakeFile(Dir.Path("b.txt"), "bravo", kSampleTime + 1);
        MakeFile(Dir.Path("c.txt"), CompressibleText(900), kSampleTime + 2);
        const TToolRun run = RunVopack({"create", "-m", "mariel", Pack, Dir.Path("a.txt"), Dir.Path("b.txt")});
        // A fatal failure in SetUp stops gtest from running the test body, so no test works on a
        // pack that was never made.
        ASSERT_EQ(run.Status, 0) << run.Err;
    }

    // Names of entries not marked deleted, in listing order; deleted entries still appear in
    // ListJson's output with "deleted" set, which is why the delete test sees two listed entries
    // but only one live one.
    std::vector<std::string> LiveNames(const std::string& pack) {
        std::vector<std::string> names;
        for (const nlohmann::json& entry : ListJson(pack))
            if (!entry["deleted"]) names.push_back(entry["name"]);
        return names;
    }

    void ExpectVerified(const std::string& pack) {
        const TToolRun verify = RunVopack({"verify", pack});
        EXPECT_EQ(verify.Status, 0) << verify.Err;
    }

    TTempDir Dir;
    // Built from Dir, which is declared just above it and so is constructed first; swapping the
    // two declarations would call Path on an unconstructed member.
    std::string Pack = Dir.Path("p.pak");
};

TEST_F(PackEdit, AddAppendsAndRefusesANameThePackHas) {
    const TToolRun add = RunVopack({"add", "-m", "cocotte", Pack, Dir.Path("c.txt")});
    ASSERT_EQ(add.Status, 0) << add.Err;
    EXPECT_EQ(LiveNames(Pack), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // c.txt is the third listed entry, and its method field must read 2 after an add with -m
    // cocotte.
    EXPECT_EQ(ListJson(Pack)[2]["method"], 2);
    ExpectVerified(Pack);
    EXPECT_EQ(RunVopack({"cat", Pack, "c.txt"}).Out, CompressibleText(900));

    // Names are compared without case; a failed addition adds nothing.
    std::filesystem::create_directory(Dir.Path("other"));
    MakeFile(Dir.Path("other/A.TXT"), "shadow");
    MakeFile(Dir.Path("other/d.txt"), "delta");
    // A snapshot of every byte of the pack, not just its listing, so the check below sees any
    // partial write.
    const std::string before = ReadWhole(Pack);
    // d.txt comes first and is new, yet the command fails with status 1 and adds nothing, because
    // A.TXT clashes with a.txt under the case-blind rule.
    const TToolRun duplicate = RunVopack({"add", Pack, Dir.Path("other/d.txt"), Dir.Path("other/A.TXT")});
    EXPECT_EQ(duplicate.Status, 1);
    EXPECT_NE(duplicate.Err.find("A.TXT: an entry of that name is in the pack already"), std::string::npos)
        << duplicate.Err;
    EXPECT_TRUE(ReadWhole(Pack) == before);
}

TEST_F(PackEdit, DeleteMarksEntriesAndReportsNamesItCannotFind) {
    // A.txt matches a.txt without case and is deleted, while missing.txt is reported and makes the
    // status 1. Unlike a failed add, the deletion still lands.
    const TToolRun del = RunVopack({"delete", Pack, "A.txt", "missing.txt"});
    EXPECT_EQ(del.Status, 1);
    EXPECT_EQ(del.Err, "vopack: " + Pack + ": missing.txt: no such entry\n");
    EXPECT_EQ(LiveNames(Pack), (std::vector<std::string>{"b.txt"}));
    // Both entries are still listed because delete only marks a.txt; the compact test shows that
    // compact is what drops it.
    EXPECT_EQ(ListJson(Pack).size(), 2u);
    ExpectVerified(Pack);
}

TEST_F(PackEdit, CopyKeepsTheStoredFormBetweenAndWithinPacks) {
    const std::string other = Dir.Path("new.pak");
    // With no target name, the entry keeps the name a.txt in new.pak, which this command creates.
    const TToolRun toNew = RunVopack({"copy", Pack, "a.txt", other});
    ASSERT_EQ(toNew.Status, 0) << toNew.Err;
    // The copy is entry 0 of new.pak, just as a.txt is of p.pak, so the whole JSON objects can
    // match, index included.
    nlohmann::json copied = ListJson(other).at(0);
    nlohmann::json original = ListJson(Pack).at(0);
    EXPECT_EQ(copied, original);  // index, name, sizes, method, CRC and time alike

    // Within one pack a fifth argument gives the new name. a2.txt lands after b.txt and must
    // decode to a.txt's 5000-byte text.
    const TToolRun within = RunVopack({"copy", Pack, "a.txt", Pack, "a2.txt"});
    ASSERT_EQ(within.Status, 0) << within.Err;
    EXPECT_EQ(LiveNames(Pack), (std::vector<std::string>{"a.txt", "b.txt", "a2.txt"}));
    EXPECT_EQ(RunVopack({"cat", Pack, "a2.txt"}).Out, CompressibleText(5000));
    ExpectVerified(Pack);

    const std::string before = ReadWhole(other);
    // A.txt clashes with the a.txt already in new.pak under the case-blind rule, so nothing is
    // written; copying a name the source lacks fails in the same way.
    const TToolRun taken = RunVopack({"copy", Pack, "b.txt", other, "A.txt"});
    EXPECT_EQ(taken.Status, 1);
    EXPECT_TRUE(ReadWhole(other) == before);
    EXPECT_EQ(RunVopack({"copy", Pack, "nothing", other}).Status, 1);
}

TEST_F(PackEdit, CompactDropsDeletedEntriesAndKeepsTheRest) {
    // c.txt is added stored and a.txt is deleted, so compact has a deleted entry whose bytes it
    // can drop.
    ASSERT_EQ(RunVopack({"add", "-m", "stored", Pack, Dir.Path("c.txt")}).Status, 0);
    ASSERT_EQ(RunVopack({"delete", Pack, "a.txt"}).Status, 0);
    namespace fs = std::filesystem;
    // The pack gets a mode it would not have by default, so the check at the end shows that the
    // rewritten pack keeps it.
    fs::permissions(Pack, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::perms permissions = fs::status(Pack).permissions();
    const size_t before = ReadWhole(Pack).size();

    const TToolRun compact = RunVopack({"compact", Pack});
    ASSERT_EQ(compact.Status, 0) << compact.Err;
    // The file must shrink, so a.txt's encoded bytes are gone from it, not only from the listing.
    EXPECT_LT(ReadWhole(Pack).size(), before);
    const nlohmann::json listing = ListJson(Pack);
    ASSERT_EQ(listing.size(), 2u);
    // The survivors keep their order, and c.txt keeps its own time of kSampleTime + 2.
    EXPECT_EQ(listing[0]["name"], "b.txt");
    EXPECT_EQ(listing[1]["name"], "c.txt");
    EXPECT_EQ(listing[1]["filetime"], kSampleTime + 2);
    ExpectVerified(Pack);
    EXPECT_EQ(fs::status(Pack).permissions(), permissions);
}

TEST_F(PackEdit, ADamagedPackIsNeverRewritten) {
    std::string bytes = ReadWhole(Pack);
    // Flips one bit of one byte, so every command below must find the pack damaged.
    bytes[20] = static_cast<char>(bytes[20] ^ 0x10);
    WriteWhole(Pack, bytes);
    // Each command must fail with status 1 and a "vopack: " message, and the pack's bytes must
    // stay exactly as damaged.
    const std::vector<std::vector<std::string>> commands = {
        {"add", Pack, Dir.Path("c.txt")},
        {"delete", Pack, "b.txt"},
        {"compact", Pack},
        {"copy", Pack, "b.txt", Dir.Path("dst.pak")},
        {"create", Pack, Dir.Path("missing.txt")},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        const TToolRun run = RunVopack(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("vopack: "), std::string::npos);
        EXPECT_TRUE(ReadWhole(Pack) == bytes);
    }
    // a.txt, b.txt, c.txt and the pack: no temporary file left, no dst.pak.
    EXPECT_EQ(CountFiles(Dir.Root()), 4u);
}

// Expected status per case: 2 for usage errors (no command, an unknown command, list without a
// pack, an unknown method), 0 for help, and 1 for a run that fails on a pack it cannot open.
TEST(VopackExit, UsageErrorsHelpAndFailures) {
    const struct {
        std::vector<std::string> Args;
        int Status;
        bool Stdout;  // help goes to standard output, everything else to standard error
    } cases[] = {
        {{}, 2, false},
        {{"bogus"}, 2, false},
        {{"list"}, 2, false},
        {{"create", "-m", "zip", "p", "f"}, 2, false},
        {{"--help"}, 0, true},
        {{"verify", "--help"}, 0, true},
        {{"list", "/nonexistent/p.pak"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.empty() ? "(none)" : c.Args[0]);
        const TToolRun run = RunVopack(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        // Only the help cases may print the usage text to standard output.
        EXPECT_EQ(run.Out.find("Usage: vopack") != std::string::npos, c.Stdout) << run.Out;
        // rfind with position 0 tests for a prefix, so every case other than help must begin its
        // standard error with "vopack: ".
        EXPECT_EQ(run.Err.rfind("vopack: ", 0) == 0, !c.Stdout) << run.Err;
    }
}

}  // namespace
}  // namespace vorlane::testing
