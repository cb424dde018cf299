// Moving entry bytes between streams: the codec drivers with their callbacks,
// and the block copier with its progress rule.
#include <algorithm>
#include <memory>
#include <new>

#include "pack/codec_choice.h"
#include "codecs/codec.h"
#include "pack/vopack.h"

namespace vorlane {

namespace {

// 32 KiB: the buffer CopyBlocks allocates, and the size of every block but the last.
constexpr int64_t kCopyBlock = 0x8000;

}  // namespace

// The codec callbacks reach their streams only through FCodecSource and FCodecDest, which
// FileDecode and FileEncode set before each run. With neither set, every callback fails.
bool TVoPack::CallBackRead(uint8_t* buffer, int count) {
    return FCodecSource && StreamRead(*FCodecSource, buffer, count, FTransferred);
}

bool TVoPack::CallBackWrite(const uint8_t* buffer, int count) {
    return FCodecDest && StreamWrite(*FCodecDest, buffer, count, FTransferred);
}

void TVoPack::CallBackProgress(int percent) { ReportProgress(percent); }

// storedSize bytes are read from the source's current position, and size bytes are expected out.
// DecodeEntry passes the method code minus one as selector.
bool TVoPack::FileDecode(TStream& dest, TStream& source, int32_t size, int32_t storedSize, int selector) {
    ReportProgress(0);
    FCodecSource = &source;
    FCodecDest = &dest;
    return DecodeWith(
        selector, storedSize, size, [this](uint8_t* buffer, int count) { return CallBackRead(buffer, count); },
        [this](const uint8_t* buffer, int count) { return CallBackWrite(buffer, count); },
        [this](int percent) { CallBackProgress(percent); });
}

// Returns the encoded byte count, or 0 when EncodeWith yields no value. The output is capped by
// EncodeOutputLimit(count).
int32_t TVoPack::FileEncode(TStream& dest, TStream& source, int32_t count, int selector) {
    ReportProgress(0);
    FCodecSource = &source;
    FCodecDest = &dest;
    return EncodeWith(
               selector, count, EncodeOutputLimit(count),
               [this](uint8_t* buffer, int n) { return CallBackRead(buffer, n); },
               [this](const uint8_t* buffer, int n) { return CallBackWrite(buffer, n); },
               [this](int percent) { CallBackProgress(percent); })
        .value_or(0);
}

// The copy stops at the first failed read or write, with a status naming which one failed. The CRC
// is updated after each block is written, so when invert is set it covers the inverted bytes. The
// write callback also receives the count already done.
TCopyResult TVoPack::CopyBlocks(int64_t count, bool invert, const TBlockRead& read, const TBlockWrite& write) {
    ReportProgress(0);
    TCopyResult result;
    // nothrow new turns a failed allocation into the NoMemory status instead of an exception.
    const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyBlock]);
    if (!buffer) {
        result.Status = TCopyStatus::NoMemory;
        return result;
    }
    for (int64_t done = 0; done < count;) {
        const int64_t block = std::min(count - done, kCopyBlock);
        if (!read(buffer.get(), block)) {
            result.Status = TCopyStatus::ShortRead;
            return result;
        }
        // A short block can only be the last one, so it reports 100. A final block of exactly
        // kCopyBlock bytes goes through CodecProgress like the others.
        ReportProgress(block == kCopyBlock ? CodecProgress(done + block, count) : 100);
        if (invert) NotCoding(buffer.get(), block);
        if (!write(buffer.get(), block, done)) {
            result.Status = TCopyStatus::FailedWrite;
            return result;
        }
        result.Crc = FCrc.UpDateCrc(result.Crc, buffer.get(), block);
        done += block;
    }
    return result;
}

TCopyResult TVoPack::FileCopy(TStream& dest, TStream& source, int64_t count, bool invert) {
    return CopyBlocks(
        count, invert, [&](uint8_t* buffer, int64_t n) { return StreamRead(source, buffer, n, FTransferred); },
        [&](const uint8_t* buffer, int64_t n, int64_t) { return StreamWrite(dest, buffer, n, FTransferred); });
}

}  // namespace vorlane
