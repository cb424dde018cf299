// The journal file, little-endian:
//
//   | offset | size | field                                                  |
//   |--------|------|--------------------------------------------------------|
//   | 0      | 8    | magic "TVUPJRNL"                                       |
//   | 8      | 2    | format version, 1                                      |
//   | 10     | 1    | state: 1 swapping, 2 done                              |
//   | 11     | 1    | reserved, 0                                            |
//   | 12     | 4    | item count n                                           |
//   | 16     | ...  | n items, one after the other                           |
//   | end-2  | 2    | CRC-16 of every byte before it (the pack CRC: 0x8408,  |
//   |        |      | start 0xFFFF, no final XOR)                            |
//
// Item:
//
//   | size | field                                                          |
//   |------|----------------------------------------------------------------|
//   | 1    | flags: bit 0 set when a file was at the target before; others 0 |
//   | 1+k  | target name: length k (1..255), then k bytes                   |
//   | 1+k  | staged name, likewise                                          |
//   | 1+k  | backup name, likewise                                          |
//
// A reader must check, and refuses the journal otherwise:
//   - the size is at least 18 bytes and at most JournalSizeBound();
//   - magic, version, state and reserved byte are as above;
//   - the CRC matches;
//   - n items fit in the bytes (each takes at least 7), and the last ends
//     exactly at the CRC;
//   - every name is a plain file name in the install directory, as entry
//     names must be (no separator, drive colon, "." or ".."); the target is
//     no scratch name, the staged and backup names are scratch names;
//   - no name appears twice in the journal.
#include "installer/update_journal.h"

#include <array>
#include <set>

#include "pack/crc.h"
#include "platform/entry_name.h"

namespace vorlane {

namespace {

constexpr std::array<uint8_t, 8> kMagic = {'T', 'V', 'U', 'P', 'J', 'R', 'N', 'L'};
constexpr uint16_t kFormatVersion = 1;
constexpr size_t kMagicOffset = 0, kVersionOffset = 8, kStateOffset = 10, kReservedOffset = 11, kCountOffset = 12;
constexpr size_t kHeaderSize = 16;
constexpr size_t kCrcSize = 2;
static_assert(kCountOffset + 4 == kHeaderSize);
constexpr size_t kMinItemSize = 1 + 3 * 2;
constexpr uint8_t kFlagHadOld = 1;

void PutLe(std::vector<uint8_t>& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLe(std::span<const uint8_t> bytes, size_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    return value;
}

bool IsScratchName(std::string_view name) { return name.starts_with(kScratchPrefix); }

// Reads one length-prefixed name at *at; false when it does not fit.
bool ReadName(std::span<const uint8_t> body, size_t* at, std::string* name) {
    if (*at >= body.size()) return false;
    const size_t length = body[*at];
    if (length == 0 || length > body.size() - *at - 1) return false;
    name->assign(reinterpret_cast<const char*>(body.data() + *at + 1), length);
    *at += 1 + length;
    return true;
}

std::optional<TUpdateJournal> Refuse(std::string* problem, std::string_view why) {
    if (problem) *problem = std::string(why);
    return std::nullopt;
}

}  // namespace

std::vector<uint8_t> EncodeJournal(const TUpdateJournal& journal) {
    std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
    PutLe(out, kFormatVersion, 2);
    out.push_back(static_cast<uint8_t>(journal.State));
    out.push_back(0);
    PutLe(out, journal.Items.size(), 4);
    for (const TJournalItem& item : journal.Items) {
        out.push_back(item.HadOld ? kFlagHadOld : 0);
        for (const std::string* name : {&item.Target, &item.Staged, &item.Backup}) {
            out.push_back(static_cast<uint8_t>(name->size()));
            out.insert(out.end(), name->begin(), name->end());
        }
    }
    PutLe(out, TCrcCheck().Crc(out.data(), static_cast<int64_t>(out.size())), 2);
    return out;
}

std::optional<TUpdateJournal> DecodeJournal(std::span<const uint8_t> bytes, std::string* problem) {
    if (bytes.size() < kHeaderSize + kCrcSize || bytes.size() > static_cast<size_t>(JournalSizeBound()))
        return Refuse(problem, "not an update journal (wrong size)");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin() + kMagicOffset))
        return Refuse(problem, "not an update journal");
    if (GetLe(bytes, kVersionOffset, 2) != kFormatVersion) return Refuse(problem, "an update journal of another version");
    const size_t body = bytes.size() - kCrcSize;
    if (TCrcCheck().Crc(bytes.data(), static_cast<int64_t>(body)) != GetLe(bytes, body, 2))
        return Refuse(problem, "the update journal is damaged (CRC mismatch)");
    TUpdateJournal journal;
    const uint8_t state = bytes[kStateOffset];
    if ((state != 1 && state != 2) || bytes[kReservedOffset] != 0)
        return Refuse(problem, "the update journal is damaged (unknown state)");
    journal.State = static_cast<TJournalState>(state);
    const uint64_t count = GetLe(bytes, kCountOffset, 4);
    if (count > (body - kHeaderSize) / kMinItemSize) return Refuse(problem, "the update journal is damaged (item count)");
    const std::span<const uint8_t> items = bytes.first(body);
    size_t at = kHeaderSize;
    std::set<std::string> seen;
    for (uint64_t i = 0; i < count; ++i) {
        TJournalItem item;
        if (at >= body || (items[at] & ~kFlagHadOld) != 0)
            return Refuse(problem, "the update journal is damaged (item flags)");
        item.HadOld = (items[at++] & kFlagHadOld) != 0;
        for (std::string* name : {&item.Target, &item.Staged, &item.Backup}) {
            if (!ReadName(items, &at, name)) return Refuse(problem, "the update journal is damaged (a name)");
            if (!IsSafeEntryName(*name, false) || !seen.insert(*name).second)
                return Refuse(problem, "the update journal names a file outside the install directory, or twice");
        }
        if (IsScratchName(item.Target) || !IsScratchName(item.Staged) || !IsScratchName(item.Backup))
            return Refuse(problem, "the update journal names files it does not own");
        journal.Items.push_back(std::move(item));
    }
    if (at != body) return Refuse(problem, "the update journal is damaged (bytes after its items)");
    return journal;
}

}  // namespace vorlane
