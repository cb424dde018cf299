// VoFILE: the handle of one open pack entry, and the results of the pack's
// block copiers.
//
// A handle remembers which entry it refers to, where that entry's stored
// bytes lie in the pack stream, and its read position. It holds no reference
// to the pack and no copy of the name: every handle function is a member of
// the TVoPack that opened it (pack/vopack.h), and the handle is valid only
// while that pack keeps the same pack open. Vofclose releases it, whatever
// the pack's state.
//
// Read limit (the bytes a handle can deliver): Size with a memory copy;
// without one DSize when Comp is not 0 (the stored bytes are what is read),
// Size when Comp is 0. Every open entry's read limit lies inside the data
// area of the pack, or inside its memory copy.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/memory_stream.h"

namespace vorlane {

struct VoFILE {
    int32_t Index = 0;   // position of the entry in the pack's file table
    int64_t Start = 0;   // stream position of the stored bytes: Offset + 16
    int32_t Size = 0;    // decoded size, the record's Size
    int32_t DSize = 0;   // stored size, the record's DSize
    int32_t Comp = 0;    // method code, sign-extended
    // The decoded entry (codes 1 to 3 opened with decoding), or null when
    // reads go to the pack stream.
    std::unique_ptr<TMemoryStream> Memory;
    int32_t Pos = 0;     // read position, 0 <= Pos <= read limit after any call
};

// The bytes a handle can deliver (see above).
inline int32_t ReadLimit(const VoFILE& handle) {
    if (handle.Memory || handle.Comp == 0) return handle.Size;
    return handle.DSize;
}

// How a block copy (FileCopy, PackCopy) ended. Only Done carries a CRC that
// covers every requested byte.
enum class TCopyStatus {
    Done,         // every byte read and written
    ShortRead,    // the source delivered fewer bytes than asked for
    FailedWrite,  // the destination accepted fewer bytes than given
    NoMemory,     // the block buffer could not be had; nothing was copied
};

struct [[nodiscard]] TCopyResult {
    TCopyStatus Status = TCopyStatus::Done;
    uint16_t Crc = 0xFFFF;  // of the bytes written, as written (after inversion)
};

}  // namespace vorlane
