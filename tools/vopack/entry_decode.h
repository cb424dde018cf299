// One entry of a loaded pack decoded into a sink, by the codecs themselves.
//
// The entry is opened in its stored form (no memory copy) and its stored
// bytes are fed to the decoder of its method through the codec callbacks; the
// sink receives the decoded bytes as the decoder writes them. The same loop
// serves extract (a file), cat (memory) and verify (a counter), so what verify
// accepts is exactly what extract can write.
//
//   | Comp | Stored bytes                  | Decoded by                    |
//   |------|-------------------------------|-------------------------------|
//   | 0    | the entry, DSize = Size       | copied                        |
//   | 1    | Mariel stream of DSize bytes  | TMarielDecode to Size bytes   |
//   | 2    | Cocotte stream of DSize bytes | TCocotteDecode to Size bytes  |
//   | 3    | the entry inverted, DSize = Size | inverted back              |
//
// Other codes are refused (the tool writes no bytes it cannot interpret).
// Stored CRCs are not looked at here: callers check them with VerifyFileCrc
// before decoding.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "codecs/codec.h"
#include "pack/vopack.h"

namespace vorlane::vopack {

// Takes the next count decoded bytes; false stops the decoding.
using TEntrySink = std::function<bool(const uint8_t* data, int64_t count)>;

enum class TDecodeFault {
    None,           // the sink received exactly the entry's Size bytes
    NotOpenable,    // the record cannot be opened (its bytes lie outside the data area, ...)
    UnknownMethod,  // Comp is not 0 to 3
    SizeMismatch,   // a stored or inverted entry whose DSize differs from its Size
    DecodeFailed,   // the stored bytes are not a valid stream of Size bytes, or could not be read
    SinkFailed,     // the sink refused
};

// Decodes the entry found by name (code page 932) in pack into sink,
// reporting the decoder's progress. Leaves the pack's stream anywhere.
[[nodiscard]] TDecodeFault DecodeEntry(TVoPack& pack, std::string_view name, const TEntrySink& sink,
                                       const ProgressCallback& progress);

// Why the live entry at index, named name, must not be read: empty when it
// may be. Refused: an entry that an earlier one of the same name (as the pack
// compares names) hides from every lookup by name, and an entry whose stored
// bytes do not match its CRC (checked with VerifyFileCrc).
std::string EntryReadProblem(TVoPack& pack, int32_t index, std::string_view name);

// What a fault means, for "vopack: PACK: NAME: <text>".
std::string DecodeFaultText(TDecodeFault fault);

}  // namespace vorlane::vopack
