// CRC passes over the pack stream: the whole pack, and one entry's stored bytes.
#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "codecs/codec.h"
#include "pack/vopack.h"
#include "platform/application.h"

namespace vorlane {

namespace {

// The whole-pack pass reads 1 MiB at a time, a single entry's check 32 KiB.
constexpr int64_t kPackCrcBlock = 0x100000;
constexpr int64_t kEntryCrcBlock = 0x8000;

std::unique_ptr<uint8_t[]> TakeBuffer(int64_t size) {
    // The nothrow form gives null instead of throwing bad_alloc; callers turn null into nullopt or
    // false.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
}

}  // namespace

// Progress: 0 first; before each full block the share covered once it is
// done; 100 before a final shorter block.
std::optional<uint16_t> TVoPack::PackCrcPass(int64_t total) {
    ReportProgress(0);
    const std::unique_ptr<uint8_t[]> buffer = TakeBuffer(kPackCrcBlock);
    if (!buffer) return std::nullopt;
    // This seek is not wrapped in a try, so its exception reaches the caller.
    FStream->Seek(0, soBeginning);
    uint16_t crc = kCrcStart;
    int64_t remaining = total;
    for (; remaining >= kPackCrcBlock; remaining -= kPackCrcBlock) {
        // For a total of 2.5 MiB: 0, then progress for 1 MiB of 2.5, then for 2 MiB of 2.5, then
        // 100 before the last 0.5 MiB.
        ReportProgress(CodecProgress(total - remaining + kPackCrcBlock, total));
        if (!StreamRead(*FStream, buffer.get(), kPackCrcBlock, FTransferred)) return std::nullopt;
        crc = FCrc.UpDateCrc(crc, buffer.get(), kPackCrcBlock);
    }
    if (remaining > 0) {
        ReportProgress(100);
        if (!StreamRead(*FStream, buffer.get(), remaining, FTransferred)) return std::nullopt;
        crc = FCrc.UpDateCrc(crc, buffer.get(), remaining);
    }
    return crc;
}

// False also when allocation, the seek or a read fails, or the record lies outside the data area,
// so false alone does not prove the bytes are bad.
bool TVoPack::StoredCrcMatches(const TVoFileTable3& record) {
    if (!IsStoredInDataArea(record)) return false;
    const std::unique_ptr<uint8_t[]> buffer = TakeBuffer(kEntryCrcBlock);
    if (!buffer) return false;
    uint16_t crc = kCrcStart;
    try {
        FStream->Seek(kHeaderSize + int64_t{record.Offset}, soBeginning);
        // With a DSize of 0 nothing is read and kCrcStart itself is compared with the record's
        // CRC.
        for (int64_t left = record.DSize; left > 0;) {
            const int64_t block = std::min(left, kEntryCrcBlock);
            if (!StreamRead(*FStream, buffer.get(), block, FTransferred)) return false;
            crc = FCrc.UpDateCrc(crc, buffer.get(), block);
            left -= block;
        }
    } catch (const std::exception&) {
        return false;
    }
    return crc == record.Crc;
}

void TVoPack::ShowCrcError() { Application().MessageBox("Packﾌｧｲﾙが壊れています。", "CRCｴﾗｰ", MB_OK | MB_ICONSTOP); }

bool TVoPack::VerifyFileCrc(int32_t index) {
    const TVoFileTable3* record = TableEntry(index);
    // A missing index, a deleted entry, or one without a CRC counts as passing; only entries
    // carrying a CRC can fail.
    if (!record || IsDeleted(*record) || record->IsCrc == 0) return true;
    return StoredCrcMatches(*record);
}

}  // namespace vorlane
