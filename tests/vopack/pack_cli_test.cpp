// vopack create / add / list / extract / cat on real packs through the built
// tool: contents, methods, times and names come back as they went in.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

// One sample source file: its name in the temporary directory, its contents, and the last-write
// time MakeFile gives it.
struct TSourceFile {
    std::string Name;
    std::string Bytes;
    uint64_t FileTime;
};

// Four files chosen to hit each method decision, one per case below: a file that shrinks, one that
// does not, an empty one and a one-byte one.
std::vector<TSourceFile> SampleFiles() {
    return {
        {"text.txt", CompressibleText(70000), kSampleTime},          // shrinks, three Cocotte blocks
        {"noise.bin", RandomBytes(3000, 7), kSampleTime + 10000000},  // does not shrink
        {"empty", "", kSampleTime + 1},                               // always stored
        {"one", "x", 116444736000000000ULL},                          // 1970-01-01; any stream of it
                                                                      // passes twice its size
    };
}

// The method requested, whether --always is passed, and the method code expected in the JSON
// listing for each sample file, in SampleFiles order.
struct TMethodCase {
    const char* Method;
    bool Always;
    std::array<int, 4> Codes;  // expected method per sample file
};

// Codes used in the table: 0 stored, 1 mariel, 2 cocotte, 3 inverted. Without --always a file that
// does not shrink falls back to 3, as for noise.bin with mariel, {1, 3, 0, 3}. With --always it
// keeps the method, {1, 1, 0, 3}. The empty file is 0 in every row, and the one-byte file is 3 in
// every row but stored.
TEST(VopackPack, CreateListExtractRoundTripsEveryMethod) {
    const TMethodCase cases[] = {
        {"stored", false, {0, 0, 0, 0}},   {"inverted", false, {3, 3, 0, 3}}, {"mariel", false, {1, 3, 0, 3}},
        {"mariel", true, {1, 1, 0, 3}},    {"cocotte", false, {2, 3, 0, 3}},  {"cocotte", true, {2, 2, 0, 3}},
    };
    const std::vector<TSourceFile> files = SampleFiles();
    for (const TMethodCase& c : cases) {
        SCOPED_TRACE(std::string(c.Method) + (c.Always ? " --always" : ""));
        // A fresh directory per case, so packs and extracted files from one method never meet
        // another's.
        const TTempDir dir;
        std::vector<std::string> args = {"create", "-q", "-m", c.Method};
        if (c.Always) args.push_back("--always");
        args.push_back(dir.Path("test.pak"));
        for (const TSourceFile& f : files) {
            MakeFile(dir.Path(f.Name), f.Bytes, f.FileTime);
            args.push_back(dir.Path(f.Name));
        }
        const TToolRun created = RunVopack(args);
        ASSERT_EQ(created.Status, 0) << created.Err;
        // -q makes a successful create silent on both streams.
        EXPECT_EQ(created.Out + created.Err, "");

        const nlohmann::json listing = ListJson(dir.Path("test.pak"));
        ASSERT_EQ(listing.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].Name);
            const nlohmann::json& entry = listing[i];
            EXPECT_EQ(entry["index"], i);
            EXPECT_EQ(entry["name"], files[i].Name);
            EXPECT_EQ(entry["deleted"], false);
            EXPECT_EQ(entry["size"], files[i].Bytes.size());
            EXPECT_EQ(entry["method"], c.Codes[i]);
            EXPECT_EQ(entry["has_crc"], true);
            EXPECT_EQ(entry["filetime"], files[i].FileTime);
            // Only mariel and cocotte change the byte count. Stored and inverted entries must have
            // stored_size equal to size, and compressed entries must differ from it.
            const bool compressed = c.Codes[i] == 1 || c.Codes[i] == 2;
            EXPECT_EQ(entry["stored_size"] == files[i].Bytes.size(), !compressed);
        }

        // Extracts into a separate directory so the sources are not overwritten.
        std::filesystem::create_directory(dir.Path("out"));
        const TToolRun extracted = RunVopack({"extract", "-C", dir.Path("out"), dir.Path("test.pak")});
        ASSERT_EQ(extracted.Status, 0) << extracted.Err;
        for (const TSourceFile& f : files) {
            const std::string path = dir.Path("out/" + f.Name);
            EXPECT_TRUE(ReadWhole(path) == f.Bytes) << f.Name;
            // The extracted file must carry the entry's time exactly, including the sub-second
            // digits and the 1970 time of "one".
            EXPECT_EQ(GetFileLastWriteTime(path), f.FileTime) << f.Name;
        }
        // Nothing beyond the four entries may appear in the output directory.
        EXPECT_EQ(CountFiles(dir.Path("out")), files.size());

        for (const TSourceFile& f : files) {  // the empty entry too
            const TToolRun cat = RunVopack({"cat", dir.Path("test.pak"), f.Name});
            EXPECT_EQ(cat.Status, 0) << f.Name << ": " << cat.Err;
            EXPECT_TRUE(cat.Out == f.Bytes) << f.Name;
        }
    }
}

// Makes pack, stored: a.txt ("alpha", deleted) and b.txt ("beta") from dir.
void MakePackWithDeletedEntry(const TTempDir& dir, const std::string& pack) {
    // Both are stored, so their bytes and CRCs are plain. Deleting a.txt leaves its record in the
    // table, at index 0.
    MakeFile(dir.Path("a.txt"), "alpha");
    MakeFile(dir.Path("b.txt"), "beta");
    ASSERT_EQ(RunVopack({"create", "-m", "stored", pack, dir.Path("a.txt"), dir.Path("b.txt")}).Status, 0);
    ASSERT_EQ(RunVopack({"delete", pack, "a.txt"}).Status, 0);
}

// ASSERT_NO_FATAL_FAILURE is needed because an ASSERT failing inside the void helper only returns
// from the helper.
TEST(VopackPack, JsonListingDescribesEveryRecord) {
    const TTempDir dir;
    const std::string pack = dir.Path("p.pak");
    ASSERT_NO_FATAL_FAILURE(MakePackWithDeletedEntry(dir, pack));

    const nlohmann::json listing = ListJson(pack);
    // A deleted record lists as zeros, with an empty name, has_crc false and the time at filetime
    // 0. b.txt keeps the time MakeFile set by default.
    const nlohmann::json expected = nlohmann::json::parse(R"([
      {"index": 0, "name": "", "deleted": true, "size": 0, "stored_size": 0, "method": 0, "crc": 0,
       "has_crc": false, "filetime": 0, "time": "1601-01-01T00:00:00Z"},
      {"index": 1, "name": "b.txt", "deleted": false, "size": 4, "stored_size": 4, "method": 0,
       "crc": 0, "has_crc": true, "filetime": 126256467061234567, "time": "2001-02-03T04:05:06Z"}
    ])");
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0], expected[0]);
    // The CRC of "beta" as the pack computes it.
    nlohmann::json second = expected[1];
    // The CRC is computed by the same TCrcCheck the pack uses, not written as a literal.
    second["crc"] = TCrcCheck().Crc("beta", 4);
    EXPECT_EQ(listing[1], second);
}

// The plain table hides the deleted record but still counts it in the totals line. With -a, the
// record appears as a row of dashes named "(deleted #0)".
TEST(VopackPack, TableHasHeaderAndTotalsShowsLocalTimeAndHidesDeletedUnlessAsked) {
    const TTempDir dir;
    const std::string pack = dir.Path("p.pak");
    ASSERT_NO_FATAL_FAILURE(MakePackWithDeletedEntry(dir, pack));

    ::setenv("TZ", "JST-9", 1);
    const TToolRun list = RunVopack({"list", pack});
    const TToolRun all = RunVopack({"list", "-a", pack});
    ::unsetenv("TZ");
    char crc[8];
    // Four lowercase hex digits, as the table prints the crc column; eight bytes hold them with
    // the terminator.
    std::snprintf(crc, sizeof crc, "%04x", TCrcCheck().Crc("beta", 4));
    const std::string header = "      size     stored  method   crc   time                 name\n";
    const std::string live = "         4          4  stored   " + std::string(crc) + "  2001-02-03T13:05:06  b.txt\n";
    // The deleted entry counts apart and adds nothing to the sums.
    const std::string totals = "         4          4  100.0%                              1 entry (1 deleted)\n";
    EXPECT_EQ(list.Out, header + live + totals);
    EXPECT_EQ(all.Out, header + "         -          -  -        -     -                    (deleted #0)\n" + live + totals);
}

// Sizes sum to 20000 + 1000 + 0 = 21000. The stored column sums stored_size from the JSON listing,
// and the share is stored / 21000 with one decimal.
TEST(VopackPack, TotalsSumEveryEntryAndGiveTheStoredShare) {
    const TTempDir dir;
    MakeFile(dir.Path("text.txt"), CompressibleText(20000));
    MakeFile(dir.Path("noise.bin"), RandomBytes(1000, 3));
    MakeFile(dir.Path("empty"), "");
    ASSERT_EQ(RunVopack({"create", dir.Path("p.pak"), dir.Path("text.txt"), dir.Path("noise.bin"), dir.Path("empty")})
                  .Status,
              0);
    int64_t stored = 0;
    for (const nlohmann::json& entry : ListJson(dir.Path("p.pak"))) stored += entry["stored_size"].get<int64_t>();
    // Something must shrink, or the share check would test nothing but 100%.
    ASSERT_LT(stored, 21000);
    char share[16], expected[128];
    std::snprintf(share, sizeof share, "%.1f%%", 100.0 * static_cast<double>(stored) / 21000);
    // Rebuilds the totals line with the same column widths the table uses: ten-wide size and
    // stored, then a 34-wide left-aligned field for the share.
    std::snprintf(expected, sizeof expected, "%10d %10lld  %-34s  3 entries\n", 21000, static_cast<long long>(stored),
                  share);
    const TToolRun list = RunVopack({"list", dir.Path("p.pak")});
    ASSERT_EQ(list.Status, 0) << list.Err;
    EXPECT_TRUE(list.Out.ends_with(expected)) << list.Out;

    // Nothing to share out: no percentage.
    ASSERT_EQ(RunVopack({"create", dir.Path("empty.pak"), dir.Path("empty")}).Status, 0);
    // With a total size of 0 the share would divide by zero, so a dash is expected in its place.
    EXPECT_TRUE(RunVopack({"list", dir.Path("empty.pak")}).Out.ends_with(
        "         0          0  -                                   1 entry\n"));
}

// Each file is created under its UTF-8 name; the pack must hold the code page 932 bytes and the
// listing must give the UTF-8 name back.
TEST(VopackPack, ShiftJisNamesRoundTripThroughUtf8Files) {
    // "ソース.c" has the trail byte 0x5C ("\") in code page 932: a character,
    // not a separator.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"テスト.txt", std::string("\x83\x65\x83\x58\x83\x67.txt")},
        {"ソース.c", std::string("\x83\x5C\x81\x5B\x83\x58.c")},
    };
    const TTempDir dir;
    std::filesystem::create_directory(dir.Path("out"));
    std::vector<std::string> args = {"create", dir.Path("jp.pak")};
    for (const auto& [utf8, cp932] : names) {
        MakeFile(dir.Path(utf8), "contents of " + utf8);
        args.push_back(dir.Path(utf8));
    }
    const TToolRun created = RunVopack(args);
    ASSERT_EQ(created.Status, 0) << created.Err;

    const std::string bytes = ReadWhole(dir.Path("jp.pak"));
    const nlohmann::json listing = ListJson(dir.Path("jp.pak"));
    ASSERT_EQ(listing.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [utf8, cp932] = names[i];
        // Searches the raw pack for the code page 932 bytes of the base name, the part before the
        // dot, to show they are stored in that encoding.
        EXPECT_NE(bytes.find(cp932.substr(0, cp932.find('.'))), std::string::npos) << utf8;
        EXPECT_EQ(listing[i]["name"], utf8);
    }
    // Naming one entry in UTF-8 extracts only that one, checked by the count of 1 below.
    const TToolRun extracted = RunVopack({"extract", "-C", dir.Path("out"), dir.Path("jp.pak"), "ソース.c"});
    ASSERT_EQ(extracted.Status, 0) << extracted.Err;
    EXPECT_EQ(ReadWhole(dir.Path("out/ソース.c")), "contents of ソース.c");
    EXPECT_EQ(CountFiles(dir.Path("out")), 1u);
    const TToolRun cat = RunVopack({"cat", dir.Path("jp.pak"), "テスト.txt"});
    EXPECT_EQ(cat.Out, "contents of テスト.txt");
}

// good.txt is valid and comes first, so each refusal must happen before any entry is written: the
// pack must not exist afterwards.
TEST(VopackPack, NamesThePackCannotHoldAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* File;
        const char* Why;
    } cases[] = {
        {"smile\xF0\x9F\x98\x80.txt", "cannot be represented in code page 932"},
        {"a-name-longer-than-25-bytes.txt", "longer than 25 bytes"},
        {"twenty-two-bytes-long1.c", "would be stored as \"twenty-two-bytes-long.c\""},
        {"page.html", "would be stored as \"page.htm\""},
        {"c:d", "not a plain file name"},
    };
    const TTempDir dir;
    MakeFile(dir.Path("good.txt"), "good");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // Every bad name is made as a real file, so the refusal comes from the name, not from a
        // missing source.
        MakeFile(dir.Path(c.File), "data");
        const TToolRun run = RunVopack({"create", dir.Path("p.pak"), dir.Path("good.txt"), dir.Path(c.File)});
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(c.File), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(c.Why), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(dir.Path("p.pak")));
    }
}

}  // namespace
}  // namespace vorlane::testing
