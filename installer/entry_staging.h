// The part of staging one entry that a worker thread can do on its own load
// of the payload: check the entry's CRC, decode it into a new staged file
// beside its target, give the file its time and finish it. What is left, in
// entry order on the update's thread: hand the file to the update, log the
// entry, tell the cause of a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "installer/update_plan.h"
#include "installer/update_transaction.h"
#include "pack/vopack.h"
#include "platform/replace_file.h"

namespace vorlane {

struct TStagedEntry {
    std::unique_ptr<TReplaceFile> File;  // finished under its scratch name; null when not staged
    std::string Outcome;                 // why not, for the log and the user; empty when staged
    uint16_t Crc = kCrcStart;            // of the bytes decoded (as far as they came)
};

// Decodes entry of pack into a file of update (NewStagedFile), with
// codecThreads threads for the codec (0: none; see EncodeWith). decoded, when
// set, receives the count of each block of bytes as it is decoded.
TStagedEntry StageEntryFile(TVoPack& pack, const TUpdateTransaction& update, const TPlannedEntry& entry,
                            const std::function<void(int64_t count)>& decoded, int codecThreads);

}  // namespace vorlane
