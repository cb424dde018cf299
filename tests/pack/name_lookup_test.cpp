// The name lookup goes through an index by folded name; it must answer
// exactly as a scan of the table in order does, on packs with case variants,
// double-byte names, duplicates and deleted entries, and after every change
// (delete, add, copy, write back and load again).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pack/vopack.h"
#include "platform/message_recorder.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

// The reference, written apart from the library: ASCII letters upper-cased,
// a code page 932 lead byte and the byte after it kept as they are.
std::string Folded(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < name.size()) out += name[++i];
    }
    return out;
}

int32_t ScanFor(const TVoPack& pack, std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() > kMaxNameLength) return -1;
    for (int32_t i = 0; i < pack.GetFileNum(); ++i)
        if (Folded(*pack.GetFileName(i)) == Folded(name)) return i;
    return -1;
}

// Names from pieces that collide without regard to case, and double-byte
// characters whose trail bytes look like letters ("\x83\x61", "\x83\x41").
std::string RandomName(std::mt19937& random, size_t maxPieces) {
    static const char* const kPieces[] = {"a", "A", "b", "B", "\x83\x61", "\x83\x41", "\xE0\x7A", "z", "Z", "."};
    std::string name;
    const size_t pieces = 1 + random() % maxPieces;
    for (size_t i = 0; i < pieces; ++i) name += kPieces[random() % std::size(kPieces)];
    return name;
}

// Every name in the pack in three spellings, random names, the empty name
// and names too long for any entry.
std::vector<std::string> Queries(const TVoPack& pack, std::mt19937& random) {
    std::vector<std::string> queries = {"", std::string(26, 'a'), std::string(25, 'a'), std::string("a\0b", 3)};
    for (int32_t i = 0; i < pack.GetFileNum(); ++i) {
        std::string name = *pack.GetFileName(i);
        queries.push_back(name);
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        queries.push_back(name);
    }
    for (int i = 0; i < 40; ++i) queries.push_back(RandomName(random, 6));
    return queries;
}

void ExpectLookupsAsScan(const TVoPack& pack, std::mt19937& random) {
    for (const std::string& query : Queries(pack, random))
        ASSERT_EQ(pack.CheckFileName(query), ScanFor(pack, query)) << "query \"" << query << "\"";
}

TEST(PackNameLookup, AnswersAsAScanOfTheTableThroughEveryChange) {
    TScopedMessageRecorder quiet;  // AddFile shows its refusals
    const TTempDir dir;
    testing::WriteFileBytes(dir.Path("source"), testing::Bytes("payload"));
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        testing::TTestPack source;
        for (int i = 0; i < 30; ++i) {
            const bool deleted = random() % 6 == 0;
            // Raw fields: a base that may fill all 21 bytes, an extension of 0-3.
            std::string base = deleted ? "" : RandomName(random, 12).substr(0, kNameSize);
            std::string ext = random() % 2 ? RandomName(random, 2).substr(0, kExtSize) : "";
            if (ext.find('.') != std::string::npos) ext.clear();
            source.Entries.push_back(testing::Entry(base, deleted ? "" : ext, testing::Bytes("x")));
        }
        const std::string path = dir.Path("pack" + std::to_string(seed));
        testing::WriteFileBytes(path, source.Build());

        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.LoadPack(path));
        ASSERT_NO_FATAL_FAILURE(ExpectLookupsAsScan(pack, random));
        // A name in the pack (maybe deleted), in lower case, or a random one.
        const auto someName = [&] {
            if (random() % 3 == 0) return RandomName(random, 4);
            std::string name = *pack.GetFileName(static_cast<int32_t>(random() % pack.GetFileNum()));
            for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            return name;
        };
        int changes[3] = {};
        for (int step = 0; step < 40; ++step) {
            const int kind = static_cast<int>(random() % 3);
            const std::string name = kind == 0 ? someName() : RandomName(random, 4);
            const bool changed = kind == 0   ? pack.DelFile(name)
                                 : kind == 1 ? pack.AddFile(name, dir.Path("source"), 0, true)
                                             : pack.AddPack(name, pack, someName());
            changes[kind] += changed;
            ASSERT_NO_FATAL_FAILURE(ExpectLookupsAsScan(pack, random)) << "after step " << step;
        }
        EXPECT_GT(changes[0] * changes[1] * changes[2], 0) << "every kind of change happened";
        ASSERT_TRUE(pack.EndPack());
        ASSERT_TRUE(pack.LoadPack(path));
        ASSERT_NO_FATAL_FAILURE(ExpectLookupsAsScan(pack, random));
    }
}

}  // namespace
}  // namespace vorlane
