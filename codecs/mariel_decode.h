// TMarielDecode: the Mariel decompressor.
//
//   TMarielDecode decoder;
//   bool ok = decoder.Decode(streamLength, outputSize, read, write, progress);
//
// Decode reads the stream (format: mariel_decode.cpp) 16384 bytes at a time
// and writes exactly outputSize bytes: in chunks of more than 16384 bytes
// while decoding, and the rest in one call at the end (a call with count 0
// when outputSize is 0: one token is still decoded). Bytes of the token that
// completes the output beyond outputSize, and stream bytes after that token,
// are ignored. Progress (stream bytes decoded against streamLength) is
// reported after each refill of the input and at the end.
//
// Never reads or writes outside its buffers; the working memory is fixed
// (about 51 KiB) whatever the sizes claim. Returns false (see codecs/codec.h)
// when a callback refuses, memory is short, or the stream is corrupt: it
// ends (or a token runs past its end) before outputSize bytes were produced,
// or a match has offset 0, reaches before the first output byte, or is longer
// than 16384. Output passed on before the failure stays passed.
#pragma once

#include <cstdint>
#include <memory>

#include "codecs/codec.h"
#include "codecs/mariel_format.h"

namespace vorlane {

// The longest stream Decode reads for outputSize bytes when every token adds
// to the output: at most one token per output byte (one token even for 0
// bytes), each at most 4 bytes (code byte, u16 length, offset byte), and a
// flag word per 32 tokens. Streams with bytes after the completing token, or
// with matches of length 0 (which add nothing), decode too; no encoder
// writes them, and a caller that must bound what it reads (a pipe of unknown
// length) refuses a longer stream.
constexpr int64_t MarielDecodeInputBound(int64_t outputSize) {
    const int64_t tokens = outputSize > 1 ? outputSize : 1;
    return tokens * mariel::kMaxMatchTokenSize + mariel::kFlagWordSize * ((tokens + mariel::kGroupTokens - 1) /
                                                                          mariel::kGroupTokens);
}

class TMarielDecode : public TCodecDecoder<TMarielDecode> {
public:
    TMarielDecode() = default;
    ~TMarielDecode() { ReleaseBuffer(); }

    // True while a run holds the working buffers (only inside a callback).
    bool HasBuffers() const noexcept { return FInBuffer != nullptr; }

private:
    friend class TCodecBase;

    bool CreateBuffer() noexcept;
    void ReleaseBuffer() noexcept;
    bool Initialize();
    void Finish() noexcept { ReleaseBuffer(); }
    void CodingLoop();
    // Decodes one token, or the rest of the group and whole groups after it
    // while input and buffer room allow; false when the stream is corrupt.
    bool DecodeTokens();
    void ReadInBuffer();
    void WriteOutBuffer();
    void ProgressCallBack() const { ReportProgress(FInputPosition); }

    std::unique_ptr<uint8_t[]> FInBuffer;
    std::unique_ptr<uint8_t[]> FOutBuffer;

    int64_t FInputPosition = 0;   // stream bytes consumed
    int64_t FInputRead = 0;       // stream bytes delivered by the read callback
    int64_t FInputBase = 0;       // stream position of FInBuffer[0]
    int64_t FOutputPosition = 0;  // bytes produced
    int64_t FOutputBase = 0;      // output position of the first pending byte
    uint32_t FFlags = 0;          // the current group's flag word
    int FTokenCounter = 0;        // tokens of the current group done (0..31)
};

}  // namespace vorlane
