// Choosing what goes in and what comes out: NAME arguments and patterns of
// extract and cat, folder arguments and -C of create and add.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

// Sorted by std::string, which compares bytes as unsigned, so "B.TXT" comes before "a.txt" and the
// UTF-8 names come last.
std::vector<std::string> FileNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Entry names in pack order, deleted entries included.
std::vector<std::string> EntryNames(const std::string& pack) {
    std::vector<std::string> names;
    for (const nlohmann::json& entry : ListJson(pack)) names.push_back(entry["name"]);
    return names;
}

// "ソ" has the trail byte 0x5C ("\") in code page 932, "表" the trail byte
// 0x5B ("["): characters, never pattern syntax.
class Selection : public ::testing::Test {
protected:
    // A stored pack of five entries, each holding its own name in angle brackets, so a file's
    // content shows which entry it came from.
    void SetUp() override {
        std::vector<std::string> args = {"create", "-q", "-m", "stored", Pack};
        for (const char* name : {"a.txt", "B.TXT", "c.bin", "ソ1.dat", "表.txt"}) {
            MakeFile(Dir.Path(name), std::string("<") + name + ">");
            args.push_back(Dir.Path(name));
        }
        ASSERT_EQ(RunVopack(args).Status, 0);
    }

    const TTempDir Dir;
    // Built from Dir, which is declared above it.
    const std::string Pack = Dir.Path("p.pak");
};

// Patterns match without case, so "?.TXT" selects a.txt and 表.txt. A pattern that selects nothing
// is reported as "no entry matches", a plain name as "no such entry", and either makes the status
// 1 while the rest is still extracted.
TEST_F(Selection, ExtractTakesNamesAndPatternsAndNamesTheOnesThatSelectNothing) {
    const struct {
        std::vector<std::string> Args;
        std::vector<std::string> Written;  // sorted
        int Status;
        std::vector<std::string> Missed;  // each reported on standard error
    } cases[] = {
        {{"*.txt"}, {"B.TXT", "a.txt", "表.txt"}, 0, {}},
        {{"b.txt"}, {"B.TXT"}, 0, {}},  // a plain name, the pack's case rule
        {{"?.TXT"}, {"B.TXT", "a.txt", "表.txt"}, 0, {}},
        {{"ソ?.dat"}, {"ソ1.dat"}, 0, {}},
        {{"表*"}, {"表.txt"}, 0, {}},
        {{"[ab].*"}, {"B.TXT", "a.txt"}, 0, {}},
        {{"*.txt", "a.txt", "A.*"}, {"B.TXT", "a.txt", "表.txt"}, 0, {}},  // each entry once
        {{"c.*", "*.zip", "nothing"}, {"c.bin"}, 1, {"*.zip: no entry matches", "nothing: no such entry"}},
    };
    // Each case extracts into its own empty folder, so FileNames lists exactly what that run
    // wrote.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TTempDir out;
        std::vector<std::string> args = {"extract", "-q", "-C", out.Root(), Pack};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TToolRun run = RunVopack(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_EQ(FileNames(out.Root()), c.Written);
        for (const std::string& missed : c.Missed) EXPECT_NE(run.Err.find(missed), std::string::npos) << run.Err;
        // A case that misses nothing must leave standard error empty.
        if (c.Missed.empty()) {
            EXPECT_EQ(run.Err, "");
        }
        // Each written file must hold its own entry's bracketed name, so no entry is written under
        // another entry's name.
        for (const std::string& name : c.Written) EXPECT_EQ(ReadWhole(out.Path(name)), "<" + name + ">");
    }
}

TEST_F(Selection, CatWritesWhatItSelectsInPackOrder) {
    const TToolRun run = RunVopack({"cat", Pack, "*.bin", "[ab].txt"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "<a.txt><B.TXT><c.bin>");

    // The unmatched pattern makes the status 1, but c.bin is still written to standard output.
    const TToolRun missed = RunVopack({"cat", Pack, "c.bin", "z*"});
    EXPECT_EQ(missed.Status, 1);
    EXPECT_EQ(missed.Out, "<c.bin>");
    EXPECT_NE(missed.Err.find("z*: no entry matches"), std::string::npos) << missed.Err;
}

TEST(VopackSources, FoldersGiveTheirFilesInNameOrderRelativeToDashC) {
    const TTempDir dir;
    std::filesystem::create_directories(dir.Path("top/src"));
    for (const char* name : {"b.txt", "C.bin", "a.txt"}) MakeFile(dir.Path(std::string("top/src/") + name), name);
    MakeFile(dir.Path("top/one.txt"), "one");
    MakeFile(dir.Path("two.txt"), "two");

    // Relative arguments under -C, absolute ones as they are; a folder's
    // files sorted by their bytes.
    const std::string pack = dir.Path("p.pak");
    // -C top resolves src and one.txt under top. src's files become entries named by file name
    // alone, in byte order, so C.bin comes first; one.txt follows them.
    const TToolRun created = RunVopack({"create", "-q", "-C", dir.Path("top"), pack, "src", "one.txt"});
    ASSERT_EQ(created.Status, 0) << created.Err;
    EXPECT_EQ(EntryNames(pack), (std::vector<std::string>{"C.bin", "a.txt", "b.txt", "one.txt"}));
    // two.txt is absolute, so -C (here top/src) does not apply to it.
    const TToolRun added = RunVopack({"add", "-q", "-C", dir.Path("top/src"), pack, dir.Path("two.txt")});
    ASSERT_EQ(added.Status, 0) << added.Err;
    // Output in pack order: a.txt's content, then one.txt's, then two.txt's, so each source was
    // found.
    EXPECT_EQ(RunVopack({"cat", pack, "a.txt", "one.txt", "two.txt"}).Out, "a.txtonetwo");

    // A folder inside the folder: refused with its name, nothing written.
    std::filesystem::create_directory(dir.Path("top/src/sub"));
    // Both commands refuse src once it holds the folder sub and name src/sub: create must not
    // leave new.pak behind, and add must leave p.pak's bytes unchanged.
    for (const char* command : {"create", "add"}) {
        SCOPED_TRACE(command);
        const std::string before = ReadWhole(pack);
        // create writes a new pack, while add writes the existing one.
        const std::string target = command == std::string("create") ? dir.Path("new.pak") : pack;
        const TToolRun refused = RunVopack({command, "-q", "-C", dir.Path("top"), target, "src"});
        EXPECT_EQ(refused.Status, 1);
        EXPECT_NE(refused.Err.find("src/sub: is a folder inside a folder"), std::string::npos) << refused.Err;
        EXPECT_FALSE(std::filesystem::exists(dir.Path("new.pak")));
        EXPECT_TRUE(ReadWhole(pack) == before);
    }
}

}  // namespace
}  // namespace vorlane::testing
