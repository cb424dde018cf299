// TVoCompStream: compresses a run of bytes from one stream into another, and
// expands it back, with the pack's codecs but without a pack.
//
//   TVoCompStream comp;
//   int32_t encoded = 0;
//   comp.EncodeBuffer(source, count, sink, &encoded, 0);      // Mariel
//   comp.DecodeBuffer(stored, encoded, output, count, 0);
//
// Only the codec's own output is written: no header, no sizes, no method.
// The caller keeps the method, the decoded size and the encoded size and
// passes them back to decode. Methods (codec choice of pack/codec_choice.h):
// 0 Mariel, 1 Cocotte, any other value CocotteLE to encode and Cocotte to
// decode.
//
// The streams are borrowed for one call: read from the source's position,
// written at the sink's; never created, sought or destroyed here. After a
// successful EncodeBuffer the source has advanced by count and the sink by
// the encoded size. Bytes a failed call already wrote stay in the sink; the
// caller discards them. No progress is reported. Never throws. One object
// serves one call at a time and may be reused for any number of calls.
#pragma once

#include <cstdint>

#include "platform/stream.h"

namespace vorlane {

class TVoCompStream {
public:
    // Encodes count bytes of source into sink, allowing the encoder twice
    // count bytes of output. True when the encoder succeeded; then
    // *encodedSize (when not null) holds the bytes written. False for a count
    // of 0 or less (encodedSize untouched), or when the encoder failed (a
    // short read, a refused write, output beyond twice count, no memory);
    // *encodedSize is then 0.
    bool EncodeBuffer(TStream& source, int32_t count, TStream& sink, int32_t* encodedSize, int method);
    // Decodes encodedSize stream bytes of source into exactly decodedSize
    // bytes written to sink. False without reading when either size is 0 or
    // less; false when the decoder failed (corrupt or short input, a refused
    // write, no memory).
    bool DecodeBuffer(TStream& source, int32_t encodedSize, TStream& sink, int32_t decodedSize, int method);

    // The codec callbacks: true when FSource delivered / FSink accepted all
    // count bytes. Stream errors count as short transfers.
    bool CallBackRead(uint8_t* buffer, int count);
    bool CallBackWrite(const uint8_t* buffer, int count);

private:
    TStream* FSource = nullptr;  // the last call's source
    TStream* FSink = nullptr;    // the last call's sink
};

}  // namespace vorlane
