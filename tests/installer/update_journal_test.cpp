// The journal read back as written, and refused whole when it is damaged,
// foreign, or names anything outside the install folder.
#include <gtest/gtest.h>

#include "installer/update_journal.h"
#include "pack/crc.h"

namespace vorlane {
namespace {

// Mid-swap, with two items that differ in their flag field. The second target is not ASCII, so its
// bytes must survive the round trip unchanged.
const TUpdateJournal kJournal = {
    TJournalState::Swapping,
    {{"Readme.txt", ".tarvolen-update-a1B2c3", ".tarvolen-update-old-0", true},
     {"はじめに.txt", ".tarvolen-update-Zz9yY8", ".tarvolen-update-old-1", false}},
};

// Bytes with the CRC put right after a change, so that only the change is refused.
std::vector<uint8_t> WithCrc(std::vector<uint8_t> bytes) {
    // The last two bytes hold the CRC of everything before them, low byte first. The input needs
    // at least those two bytes.
    const uint16_t crc = TCrcCheck().Crc(bytes.data(), static_cast<int64_t>(bytes.size() - 2));
    bytes[bytes.size() - 2] = static_cast<uint8_t>(crc);
    bytes[bytes.size() - 1] = static_cast<uint8_t>(crc >> 8);
    return bytes;
}

TEST(UpdateJournal, ReadsBackWhatWasWritten) {
    // Round-trips a swapping journal, a done one with the same items, and a swapping journal with
    // no items.
    for (const TUpdateJournal& journal : {kJournal, TUpdateJournal{TJournalState::Done, kJournal.Items},
                                          TUpdateJournal{TJournalState::Swapping, {}}}) {
        std::string problem;
        EXPECT_EQ(DecodeJournal(EncodeJournal(journal), &problem), journal) << problem;
    }
    // The layout, field by field, for the first bytes.
    const std::vector<uint8_t> bytes = EncodeJournal(kJournal);
    // After the 8-byte magic come the version 1 as two bytes at 8 and the state 1 at 10. Byte 11
    // is reserved as 0, then a four-byte item count of 2 at 12. The first item opens with its
    // flags (1) and the length 10 of "Readme.txt".
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "TVUPJRNL");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 18),
              (std::vector<uint8_t>{1, 0, 1, 0, 2, 0, 0, 0, /* flags */ 1, /* length */ 10}));
}

TEST(UpdateJournal, RefusesDamagedForeignAndEscapingJournals) {
    const std::vector<uint8_t> good = EncodeJournal(kJournal);
    auto item = [](std::string target, std::string staged, std::string backup) {
        return EncodeJournal({TJournalState::Swapping, {{std::move(target), std::move(staged), std::move(backup), true}}});
    };
    // Recomputes the CRC after the change, so each case gets past the CRC check to the one it aims
    // at.
    auto changed = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return WithCrc(bytes);
    };
    std::vector<uint8_t> spoiled = good;
    // Byte 20 lies inside the first name. The CRC is left as it was, so only the CRC check can
    // refuse it.
    spoiled[20] ^= 0x20;
    std::vector<uint8_t> longer = good;
    // Adds a zero just before the CRC; WithCrc below makes the CRC match, so only the extra byte
    // is refused.
    longer.insert(longer.end() - 2, 0);
    struct Case { const char* what; std::vector<uint8_t> bytes; std::string problem; };
    // A target must be a bare name within the folder: no separator of either kind, no "..", no
    // drive. Staged and backup names need the scratch prefix, which the target must not have, and
    // no name may appear twice.
    const Case cases[] = {
        {"empty", {}, "wrong size"},
        {"CRC mismatch", spoiled, "CRC mismatch"},
        {"foreign magic", changed(0, 'X'), "not an update journal"},
        {"other version", changed(8, 2), "another version"},
        {"unknown state", changed(10, 3), "unknown state"},
        {"reserved byte set", changed(11, 1), "unknown state"},
        {"item count beyond the bytes", changed(12, 200), "item count"},
        {"unknown flag", changed(16, 3), "item flags"},
        {"name length beyond the bytes", changed(17, 250), "a name"},
        {"zero-length name", changed(17, 0), "a name"},
        {"a byte after the items", WithCrc(longer), "bytes after its items"},
        {"target with a separator", item("../Setup.exe", ".tarvolen-update-a", ".tarvolen-update-b"), "outside"},
        {"target with a backslash", item("a\\b", ".tarvolen-update-a", ".tarvolen-update-b"), "outside"},
        {"target ..", item("..", ".tarvolen-update-a", ".tarvolen-update-b"), "outside"},
        {"target with a drive", item("C:x", ".tarvolen-update-a", ".tarvolen-update-b"), "outside"},
        {"a name twice", item("a.txt", ".tarvolen-update-a", ".tarvolen-update-a"), "twice"},
        {"staged file not ours", item("a.txt", "b.txt", ".tarvolen-update-b"), "does not own"},
        {"backup not ours", item("a.txt", ".tarvolen-update-a", "Saves.dat"), "does not own"},
        {"target is a scratch name", item(".tarvolen-update-x", ".tarvolen-update-a", ".tarvolen-update-b"),
         "does not own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_FALSE(DecodeJournal(c.bytes, &problem));
        // The problem text must contain the case's phrase, so each refusal is known to come from
        // the intended check.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    // Cut at every length: refused, never read past the end.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(DecodeJournal(std::span(good).first(size), nullptr)) << size;
}

}  // namespace
}  // namespace vorlane
