// One entry of a loaded pack decoded into a sink, by the codecs themselves.
//
// The entry is opened in its stored form (no memory copy) and its stored
// bytes are fed to the decoder of its method through the codec callbacks; the
// sink receives the decoded bytes as the decoder writes them, so memory does
// not grow with the entry's size. The same loop serves every reader: a file
// (vopack extract, the installer), memory (vopack cat) and a counter (verify,
// the installer's --check), so what a check accepts is exactly what an
// extraction can write.
//
//   | Comp | Stored bytes                     | Decoded by                   |
//   |------|----------------------------------|------------------------------|
//   | 0    | the entry, DSize = Size          | copied                       |
//   | 1    | Mariel stream of DSize bytes     | TMarielDecode to Size bytes  |
//   | 2    | Cocotte stream of DSize bytes    | TCocotteDecode to Size bytes |
//   | 3    | the entry inverted, DSize = Size | inverted back                |
//
// Other codes are refused (no bytes are written that cannot be interpreted).
// Stored CRCs are not looked at here: callers check them with VerifyFileCrc
// (or EntryReadProblem) before decoding.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "codecs/codec.h"
#include "pack/vopack.h"

namespace vorlane {

// Pack method codes as the format stores them.
constexpr int kMethodStored = 0;
constexpr int kMethodMariel = 1;
constexpr int kMethodCocotte = 2;
constexpr int kMethodInverted = 3;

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
// reporting the decoder's progress (percent of the entry), with codecThreads
// worker threads for a codec that can use them (0: none; see EncodeWith).
// Leaves the pack's stream anywhere.
[[nodiscard]] TDecodeFault DecodeEntry(TVoPack& pack, std::string_view name, const TEntrySink& sink,
                                       const ProgressCallback& progress, int codecThreads = 0);

// Why the live entry at index, named name, must not be read: empty when it
// may be. Refused: an entry that an earlier one of the same name (as the pack
// compares names) hides from every lookup by name, and an entry whose stored
// bytes do not match its CRC (checked with VerifyFileCrc).
std::string EntryReadProblem(TVoPack& pack, int32_t index, std::string_view name);

// What a fault means, as the end of a message naming the entry.
std::string DecodeFaultText(TDecodeFault fault);

}  // namespace vorlane
