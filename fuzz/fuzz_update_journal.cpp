// Feeds arbitrary bytes to the update journal reader: it must refuse them or
// return a journal that, written again, gives exactly the same bytes (so
// nothing it accepts was read loosely), with every name a plain file name.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "installer/update_journal.h"
#include "platform/entry_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<vorlane::TUpdateJournal> journal = vorlane::DecodeJournal(bytes, nullptr);
    if (!journal) return 0;
    const std::vector<uint8_t> again = vorlane::EncodeJournal(*journal);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
    for (const vorlane::TJournalItem& item : journal->Items)
        for (const std::string* name : {&item.Target, &item.Staged, &item.Backup})
            if (!vorlane::IsSafeEntryName(*name, false)) std::abort();
    return 0;
}
