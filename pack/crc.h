// The 16-bit CRC of packs: the pack CRC after the file table and each entry's
// stored-bytes CRC.
//
// A CRC here is a reflected, table-driven 16-bit CRC with no final inversion:
// the value stored is the register after the last byte. With the default type
// ct8408 and the start value 0xFFFF it is CRC-16/MCRF4XX (poly 0x1021
// reflected, init 0xFFFF, xorout 0): "123456789" gives 0x6F91, "abc" 0x61DA,
// no bytes 0xFFFF. ctC001 (0x8003 reflected) gives 0x7ABB and 0x564E.
//
// Block-by-block use: start from kCrcStart, pass each block's result into the
// next UpDateCrc; the outcome equals one Crc over the concatenated blocks.
//
// A TCrcCheck holds no state besides which table it uses, so one instance may
// serve several callers at once as long as none of them calls SetCrcType.
#pragma once

#include <array>
#include <cstdint>

#include "platform/stream.h"

namespace vorlane {

// Which polynomial the lookup table is built from (reflected form).
enum TCrcType : int { ct8408 = 0, ctC001 = 1 };

// The start value of every CRC the pack format stores.
constexpr uint16_t kCrcStart = 0xFFFF;

using TCrcTable = std::array<uint16_t, 256>;

class TCrcCheck {
public:
    // Type ct8408, its table ready.
    TCrcCheck();

    // Selects the table for the current type: polynomial 0xC001 for ctC001,
    // 0x8408 for any other value.
    void MakeCrcTable();
    // Stores type and selects its table.
    void SetCrcType(TCrcType type);
    TCrcType GetCrcType() const { return FCrcType; }
    // The byte-at-a-time lookup table: entry i is i run through eight shifts
    // of the register.
    const TCrcTable& GetCrcTable() const;

    // Continues crc over length bytes of buffer. A length of 0 or less returns
    // crc unchanged (buffer is then not read). Cannot fail.
    uint16_t UpDateCrc(uint16_t crc, const void* buffer, int64_t length) const;
    // UpDateCrc from kCrcStart.
    uint16_t Crc(const void* buffer, int64_t length) const { return UpDateCrc(kCrcStart, buffer, length); }

private:
    TCrcType FCrcType = ct8408;
    // FCrcTable[k][b]: the register contribution of byte b followed by k zero
    // bytes. Row 0 is the classic table; the others let UpDateCrc take 16
    // bytes per step with independent lookups instead of one serial lookup
    // per byte. Longer buffers are folded with carry-less multiplication
    // where the processor has it (pack/crc_paths.h); the result is the same.
    const std::array<TCrcTable, 16>* FCrcTable = nullptr;
};

// The ct8408 CRC (from kCrcStart) of the next count bytes of stream, read from
// its current position in blocks of 32 KiB; the position advances by what was
// read, nothing is sought. True and the CRC in crc when all count bytes were
// read (a count of 0 or less reads nothing and gives kCrcStart). False when
// the stream ended early, raised an error or the block buffer could not be
// had; crc is then left untouched. Never throws.
bool CrcStream(TStream& stream, int64_t count, uint16_t& crc);

}  // namespace vorlane
