// The two ways TCrcCheck::UpDateCrc computes the same CRC, declared apart so
// tests, the benchmark and the fuzz target can hold one against the other.
// UpDateCrc folds long buffers when the processor can and looks up tables
// otherwise; callers outside pack/ use UpDateCrc.
//
// type follows MakeCrcTable: polynomial 0xC001 for ctC001, 0x8408 for any
// other value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pack/crc.h"

namespace vorlane::crc_paths {

// Sixteen bytes per step through tables of the register's contribution.
uint16_t UpDateByTables(TCrcType type, uint16_t crc, const uint8_t* bytes, size_t length);

// True when the processor multiplies without carries (PCLMULQDQ and
// SSE4.1); the answer is looked up once. Always false off x86.
bool CanFold();

// Folds sixteen-byte chunks with carry-less multiplication, then finishes
// the last chunk and the tail with UpDateByTables. Call only when CanFold().
uint16_t UpDateByFolding(TCrcType type, uint16_t crc, const uint8_t* bytes, size_t length);

}  // namespace vorlane::crc_paths
