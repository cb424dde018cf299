// Cocotte decoder: undoes TCocotteEncode and TCocotteLEEncode.
//
// Decode(stream length, output size, read, write, progress) (codecs/codec.h)
// reads the stream one record at a time (two read calls: the record length,
// then the rest of the record) and for each record:
//   1. range decodes the payload (TRangeDecode), or takes a stored payload
//      as it is and starts the model again from its starting frequencies;
//   2. move-to-front decodes the n + 2 bytes in place (TMTFDecode), the
//      order running on from the record before;
//   3. undoes the block sort (TBWTDecode): n bytes of output;
//   4. writes them through the write callback (one call per record; the
//      bytes past the output size are dropped) and reports progress on the
//      stream bytes read.
// It stops, with true, as soon as the output size is reached.
//
// Safety: every record is checked before its bytes are used (the list is at
// the top of cocotte_decode.cpp); the buffers have fixed sizes (about 230 KB
// with the stages), whatever sizes the caller or the stream declare, and no
// read or write leaves them.
// Failure (false, no exception): a callback refuses; a record is corrupt or
// reaches past the stream length; the stream ends before the output size is
// reached; memory is short (nothing is read or written). Output passed to
// the write callback before a failure stays passed.
#pragma once

#include <cstdint>
#include <memory>

#include "codecs/bwt_decode.h"
#include "codecs/codec.h"
#include "codecs/cocotte_format.h"
#include "codecs/mtf_decode.h"
#include "codecs/range_decode.h"

namespace vorlane {

// The longest stream Decode reads for outputSize bytes: every record adds at
// least one byte and is at most 6 bytes longer than the bytes it adds
// (R <= n + 6), and the record that completes the output may be a whole
// block. A stream may not go on after its last record, so a longer one is
// never valid for that size.
constexpr int64_t CocotteDecodeInputBound(int64_t outputSize) {
    const int64_t before = outputSize > 1 ? outputSize - 1 : 0;  // added by the records before the last
    return before * cocotte::StoredRecordLength(1) + cocotte::StoredRecordLength(cocotte::kMaxBlockSize);
}

class TCocotteDecode : public TCodecDecoder<TCocotteDecode> {
private:
    friend class TCodecBase;
    bool Initialize();
    void Finish() noexcept;
    void CodingLoop();

    bool CreateBuffer();
    void ReleaseBuffer() noexcept;
    bool ReadInBuffer();
    bool DecodeRecord();
    void WriteOutBuffer();

    int64_t FInputRead = 0;
    int64_t FOutputTotal = 0;
    int FRecordLength = 0;  // R of the current record
    int FBlockLength = 0;   // n of the current record
    int FOutputLength = 0;  // bytes of this block within the output size
    std::unique_ptr<uint8_t[]> FRecord;  // header and payload
    std::unique_ptr<uint8_t[]> FBlock;   // the transformed block, n + 2 bytes
    std::unique_ptr<uint8_t[]> FOutput;  // one decoded block
    std::unique_ptr<TBWTDecode> FBlockSort;
    std::unique_ptr<TMTFDecode> FMoveToFront;
    std::unique_ptr<TRangeDecode> FRangeCoder;
};

}  // namespace vorlane
