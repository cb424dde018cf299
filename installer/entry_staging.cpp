/*
 * Checks an entry's stored CRC, opens a staged file for it, and decodes the entry straight into
 * that file while running a CRC over the decoded bytes and reporting each block's count, then
 * finishes the file with the entry's time; the result holds either the finished file or the reason
 * for failure.
 */
#include "installer/entry_staging.h"

#include "pack/crc.h"
#include "pack/entry_decode.h"

namespace vorlane {

TStagedEntry StageEntryFile(TVoPack& pack, const TUpdateTransaction& update, const TPlannedEntry& entry,
                            const std::function<void(int64_t count)>& decoded, int codecThreads) {
    TStagedEntry staged;
    const std::string shown = ShownName(entry.Name);
    // Checked before any staged file is made, so a damaged entry creates nothing.
    if (!pack.VerifyFileCrc(entry.Index)) {
        staged.Outcome = shown + ": its stored bytes are damaged (CRC mismatch, or they lie outside the pack)";
        return staged;
    }
    TUpdateTransaction::TStagingFile staging = update.NewStagedFile(entry.FileName);
    if (!staging.File) {
        staged.Outcome = staging.Error;
        return staged;
    }
    TReplaceFile& file = *staging.File;
    const TCrcCheck crcCheck;
    const TDecodeFault fault = DecodeEntry(
        pack, entry.Name,
        [&](const uint8_t* data, int64_t count) {
            staged.Crc = crcCheck.UpDateCrc(staged.Crc, data, count);
            if (decoded) decoded(count);
            return file.Write(data, count);
        },
        nullptr, codecThreads);
    // SinkFailed means a file.Write call failed, so the file's own error and target name the
    // cause.
    if (fault == TDecodeFault::SinkFailed) {
        staged.Outcome = file.Target() + ": " + file.Error();
    } else if (fault != TDecodeFault::None) {
        staged.Outcome = shown + ": " + DecodeFaultText(fault);
    } else if (!file.Finish(entry.FileTime)) {
        staged.Outcome = file.Target() + ": " + file.Error();
    } else {
        // File is moved out only after Finish succeeds; on every other path it stays null and
        // Outcome is set.
        CountFileOperation();
        staged.File = std::move(staging.File);
    }
    return staged;
}

}  // namespace vorlane
