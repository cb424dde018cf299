// The update journal: what an update in progress is doing to the install
// directory, written before the first file of the game is touched, so that a
// run after a crash can finish the update or undo it.
//
// The bytes are documented where they are read (update_journal.cpp). A
// journal is either read whole and checked or refused: a damaged or foreign
// file is never followed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// The journal's file name in the install directory.
constexpr std::string_view kJournalName = ".tarvolen-update.journal";
// Every scratch file of an update (staged new files, backups of old ones,
// the journal while it is written) is named with this prefix in the install
// directory; with no journal there, any such file of the update's own
// naming is a leftover.
constexpr std::string_view kScratchPrefix = ".tarvolen-update-";

enum class TJournalState : uint8_t {
    Swapping = 1,  // every new file is staged and flushed; old files may be moving to backups
    Done = 2,      // every new file is in place; only backups remain to be removed
};

// One file of the update. Names are file names in the install directory, of
// 1 to 255 bytes (entry names are at most 25 code page 932 bytes, so their
// UTF-8 forms stay far below).
struct TJournalItem {
    std::string Target;  // the game's file
    std::string Staged;  // the new file, until it is renamed to Target
    std::string Backup;  // the old file, once it is renamed away from Target
    bool HadOld = false; // a file was at Target before the update
    bool operator==(const TJournalItem&) const = default;
};

struct TUpdateJournal {
    TJournalState State = TJournalState::Swapping;
    std::vector<TJournalItem> Items;
    bool operator==(const TUpdateJournal&) const = default;
};

// The journal's bytes.
std::vector<uint8_t> EncodeJournal(const TUpdateJournal& journal);

// The journal in bytes, or nullopt with the reason in *problem when they are
// not a sound journal (see the checks in update_journal.cpp).
std::optional<TUpdateJournal> DecodeJournal(std::span<const uint8_t> bytes, std::string* problem);

// The largest journal file a reader accepts (larger files are refused
// before they are read).
constexpr int64_t JournalSizeBound() { return 64 << 20; }

}  // namespace vorlane
