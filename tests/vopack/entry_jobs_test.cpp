// -j N across entries: the packs, files and messages of every command that
// works entry by entry are those of -j 1, whatever N.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

namespace fs = std::filesystem;

// Many small files of every kind (text, noise, empty, a few bytes no codec
// fits into twice their size) and two large ones, the text one longer than a
// Cocotte block.
class EntryJobs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Sources);
        for (int i = 0; i < 40; ++i) {
            const std::string name = Sources + "/f" + std::to_string(100 + i);
            switch (i % 4) {
            case 0: MakeFile(name + ".txt", CompressibleText(200 + 97 * i), kSampleTime + i); break;
            case 1: MakeFile(name + ".bin", RandomBytes(50 + 31 * i, i), kSampleTime + i); break;
            case 2: MakeFile(name + ".few", std::string(i % 3, 'x'), kSampleTime + i); break;
            default: MakeFile(name + ".mix", CompressibleText(3000) + RandomBytes(500, i), kSampleTime + i);
            }
        }
        MakeFile(Sources + "/large.txt", CompressibleText(1200000));
        MakeFile(Sources + "/large.bin", RandomBytes(300000, 99));
    }

    std::string Create(const std::vector<std::string>& method, const std::string& jobs, const std::string& pack) {
        std::vector<std::string> args = {"create", "-j", jobs};
        args.insert(args.end(), method.begin(), method.end());
        args.insert(args.end(), {pack, Sources});
        const TToolRun run = RunVopack(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return ReadWhole(pack);
    }

    TTempDir Dir;
    std::string Sources = Dir.Path("sources");
};

TEST_F(EntryJobs, CreateAddAndCompactWriteTheSamePackForAnyJobCount) {
    const std::vector<std::vector<std::string>> methods = {
        {"-m", "cocotte"}, {"-m", "mariel"}, {"-m", "cocotte", "--always"}, {"-m", "mariel", "--always"},
        {"-m", "stored"},  {"-m", "inverted"},
    };
    for (const std::vector<std::string>& method : methods) {
        SCOPED_TRACE(method[1] + (method.size() > 2 ? " --always" : ""));
        const std::string one = Create(method, "1", Dir.Path("one.pak"));
        for (const std::string jobs : {"2", "8"}) EXPECT_EQ(Create(method, jobs, Dir.Path("many.pak")), one) << jobs;
    }

    // add onto a pack, then compact it after a deletion, each with 1 and 8.
    for (const std::string jobs : {"1", "8"}) {
        const std::string pack = Dir.Path("edited" + jobs + ".pak");
        ASSERT_EQ(RunVopack({"create", "-j", jobs, pack, Sources + "/f100.txt"}).Status, 0);
        const TToolRun add = RunVopack({"add", "-j", jobs, "-m", "mariel", pack, Sources + "/large.txt",
                                        Sources + "/f101.bin", Sources + "/f103.mix", Sources + "/f104.txt"});
        ASSERT_EQ(add.Status, 0) << add.Err;
        ASSERT_EQ(RunVopack({"delete", pack, "f101.bin"}).Status, 0);
        const TToolRun compact = RunVopack({"compact", "-j", jobs, pack});
        ASSERT_EQ(compact.Status, 0) << compact.Err;
    }
    EXPECT_EQ(ReadWhole(Dir.Path("edited8.pak")), ReadWhole(Dir.Path("edited1.pak")));
    EXPECT_EQ(ListJson(Dir.Path("edited8.pak")).size(), 4u);
}

TEST_F(EntryJobs, ExtractAndVerifyGiveTheSameFilesAndWordsForAnyJobCount) {
    const std::string pack = Dir.Path("test.pak");
    Create({"-m", "cocotte"}, "1", pack);
    const TToolRun verifyOne = RunVopack({"verify", "-j", "1", pack});
    const TToolRun verifyMany = RunVopack({"verify", "-j", "4", pack});
    EXPECT_EQ(verifyOne.Status, 0) << verifyOne.Err;
    EXPECT_EQ(verifyMany.Status, 0) << verifyMany.Err;
    EXPECT_EQ(verifyMany.Out, verifyOne.Out);

    for (const std::string jobs : {"1", "4"}) {
        fs::create_directory(Dir.Path("out" + jobs));
        const TToolRun extract = RunVopack({"extract", "-j", jobs, "-C", Dir.Path("out" + jobs), pack});
        EXPECT_EQ(extract.Status, 0) << extract.Err;
    }
    size_t files = 0;
    for (const fs::directory_entry& source : fs::directory_iterator(Sources)) {
        const std::string name = source.path().filename().string();
        SCOPED_TRACE(name);
        const fs::path one = Dir.Path("out1/" + name), many = Dir.Path("out4/" + name);
        EXPECT_EQ(ReadWhole(many.string()), ReadWhole(source.path().string()));
        EXPECT_EQ(ReadWhole(many.string()), ReadWhole(one.string()));
        EXPECT_EQ(fs::last_write_time(many), fs::last_write_time(one));
        ++files;
    }
    EXPECT_EQ(CountFiles(Dir.Path("out4")), files);  // nothing else (no temporary file) is left
}

// Fewer entries than -j: each entry's codec sorts its blocks on the spare
// threads. The pack, the files and the messages stay those of -j 1, for a
// sound entry and for one damaged past its first block.
TEST_F(EntryJobs, FewEntriesShareTheThreadsInsideThem) {
    const std::string large = Sources + "/large.txt";
    for (const std::vector<std::string>& files : {std::vector<std::string>{large},
                                                  std::vector<std::string>{large, Sources + "/large.bin"}}) {
        SCOPED_TRACE(files.size());
        std::string one;
        for (const std::string jobs : {"1", "4"}) {
            const std::string pack = Dir.Path("few" + jobs + ".pak");
            std::vector<std::string> args = {"create", "-j", jobs, "-m", "cocotte", pack};
            args.insert(args.end(), files.begin(), files.end());
            const TToolRun create = RunVopack(args);
            ASSERT_EQ(create.Status, 0) << create.Err;
            if (one.empty()) one = ReadWhole(pack);
            else EXPECT_EQ(ReadWhole(pack), one);
        }
    }

    const std::string pack = Dir.Path("few1.pak");
    const TToolRun cat = RunVopack({"cat", "-j", "4", pack, "large.txt"});
    EXPECT_EQ(cat.Status, 0) << cat.Err;
    EXPECT_EQ(cat.Out, ReadWhole(large));
    fs::create_directory(Dir.Path("out"));
    const TToolRun extract = RunVopack({"extract", "-j", "4", "-C", Dir.Path("out"), pack, "large.txt"});
    EXPECT_EQ(extract.Status, 0) << extract.Err;
    EXPECT_EQ(ReadWhole(Dir.Path("out/large.txt")), ReadWhole(large));

    // The length of a record past the first few blocks set to 0 (the CRC made
    // to match, so the decoder is what finds it): -j 4 fails as -j 1 does.
    RewritePack(pack, [](TPackParts& parts) {
        TVoFileTable3& record = parts.Table[0];
        size_t at = static_cast<size_t>(record.Offset);
        for (int skipped = 0; skipped < 10; ++skipped) at += parts.Data.at(at) | (parts.Data.at(at + 1) << 8);
        parts.Data.at(at) = 0;
        parts.Data.at(at + 1) = 0;
        record.Crc = StoredCrc(parts, record);
    });
    for (const std::string command : {"verify", "cat"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, "-j", "1", pack};
        if (command == "cat") args.push_back("large.txt");
        const TToolRun single = RunVopack(args);
        args[2] = "4";
        const TToolRun threaded = RunVopack(args);
        EXPECT_EQ(single.Status, 1);
        EXPECT_EQ(threaded.Status, 1);
        EXPECT_EQ(threaded.Err, single.Err);
        EXPECT_NE(threaded.Err.find("cannot be decoded to its full size"), std::string::npos) << threaded.Err;
    }
}

// Two damaged entries among good ones: -j 4 says what -j 1 says, in entry
// order; extract writes every good entry, compact stops at the first damaged
// one and leaves the pack as it was.
TEST_F(EntryJobs, DamagedEntriesAreReportedInEntryOrderAsWithOneJob) {
    const std::string pack = Dir.Path("test.pak");
    Create({"-m", "mariel"}, "1", pack);
    const nlohmann::json listing = ListJson(pack);
    RewritePack(pack, [](TPackParts& parts) {
        for (const size_t entry : {8u, 27u}) parts.Data.at(static_cast<size_t>(parts.Table[entry].Offset)) ^= 0x20;
    });
    const std::string damaged = ReadWhole(pack);
    const std::string first = listing[8]["name"], second = listing[27]["name"];
    ASSERT_EQ(first, "f108.txt");
    ASSERT_EQ(second, "f127.mix");

    const TToolRun verifyOne = RunVopack({"verify", "-j", "1", pack});
    const TToolRun verifyMany = RunVopack({"verify", "-j", "4", pack});
    EXPECT_EQ(verifyMany.Status, 1);
    EXPECT_EQ(verifyMany.Err, verifyOne.Err);
    EXPECT_EQ(verifyMany.Err, "vopack: " + pack + ": " + first + ": CRC mismatch (or its stored bytes lie outside the pack)\n" +
                                  "vopack: " + pack + ": " + second + ": CRC mismatch (or its stored bytes lie outside the pack)\n");

    fs::create_directory(Dir.Path("out1"));
    fs::create_directory(Dir.Path("out4"));
    const TToolRun extractOne = RunVopack({"extract", "-j", "1", "-C", Dir.Path("out1"), pack});
    const TToolRun extractMany = RunVopack({"extract", "-j", "4", "-C", Dir.Path("out4"), pack});
    EXPECT_EQ(extractMany.Status, 1);
    EXPECT_EQ(extractMany.Err, extractOne.Err);
    EXPECT_EQ(CountFiles(Dir.Path("out4")), listing.size() - 2);
    EXPECT_FALSE(fs::exists(Dir.Path("out4/" + first)));

    const TToolRun compactOne = RunVopack({"compact", "-j", "1", pack});
    const TToolRun compactMany = RunVopack({"compact", "-j", "4", pack});
    EXPECT_EQ(compactMany.Status, 1);
    EXPECT_EQ(compactMany.Err, compactOne.Err);
    EXPECT_NE(compactMany.Err.find(first + ": CRC mismatch"), std::string::npos) << compactMany.Err;
    EXPECT_EQ(ReadWhole(pack), damaged);
}

}  // namespace
}  // namespace vorlane::testing
