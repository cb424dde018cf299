/*
 * Computes the CRC of a stream section block by block: one heap buffer is refilled and each block
 * is chained through UpDateCrc from kCrcStart.
 */
#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "pack/crc.h"

namespace vorlane {

namespace {

constexpr int64_t kCrcStreamBlock = 0x8000;

}  // namespace

bool CrcStream(TStream& stream, int64_t count, uint16_t& crc) {
    // A nothrow allocation turns a memory shortage into a false return instead of an exception.
    const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCrcStreamBlock]);
    if (!buffer) return false;
    const TCrcCheck check;
    uint16_t value = kCrcStart;
    try {
        for (int64_t left = count; left > 0;) {
            const int64_t block = std::min(left, kCrcStreamBlock);
            // Any short read fails the whole call, leaving crc untouched.
            if (stream.Read(buffer.get(), block) != block) return false;
            value = check.UpDateCrc(value, buffer.get(), block);
            left -= block;
        }
    } catch (const std::exception&) {
        return false;
    }
    crc = value;
    return true;
}

}  // namespace vorlane
