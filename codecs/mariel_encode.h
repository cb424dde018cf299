// TMarielEncode: the Mariel compressor (greedy LZ with a 1535-byte window).
//
//   TMarielEncode encoder;
//   if (encoder.Encode(inputSize, outputLimit, read, write, progress))
//       streamLength = encoder.WrittenSize();
//
// Encode reads inputSize bytes (first min(inputSize, 32768), then 16384 at a
// time) and writes the Mariel stream (format: mariel_decode.cpp) in complete
// flag groups, one write per 16384 input bytes coded and one at the end.
// Progress is reported after each 16384-byte step and at the end.
//
// The output is fixed byte for byte: at each position the longest match among
// the last 1535 positions (at most 8192 bytes, the nearest of equally long
// ones; the search stops at the first longer than 1024) is coded, else a
// literal. Worst case the stream is 4 bytes per 32 literals longer than the
// input: MarielEncodeBound(n).
//
// Threads (SetThreads): the token at a position does not depend on the tokens
// before it, so with threads the input is parsed a chunk at a time on worker
// threads and the caller's thread joins the parses (codecs/mariel_chunks.h).
// The stream, the writes and the progress reports are the same for every
// thread count; with threads the input is read 131072 bytes at a time, up to
// TMarielChunkParse::SlotCount(threads) chunks ahead of the coding.
//
// Returns false (see codecs/codec.h) when a callback refuses, memory is short
// or a thread cannot be started (nothing is then read or written), or the
// stream grows past outputLimit (checked after every token; the groups
// written before stay written). WrittenSize is then the number of bytes that
// did reach the write callback.
#pragma once

#include <cstdint>
#include <memory>

#include "codecs/codec.h"
#include "codecs/mariel_chunks.h"
#include "codecs/mariel_hush.h"

namespace vorlane {

// The longest stream Encode can produce for inputSize bytes: every byte a
// literal plus one flag word per group of 32 tokens.
constexpr int64_t MarielEncodeBound(int64_t inputSize) {
    return inputSize + 4 * ((inputSize + 31) / 32);
}

class TMarielEncode : public TCodecEncoder<TMarielEncode> {
public:
    TMarielEncode() = default;
    ~TMarielEncode() { ReleaseBuffer(); }

    // Worker threads for the next calls (0, the default: everything on the
    // caller's thread), and the size of the chunks they parse (smaller
    // chunks only make the joins between them easier to test).
    void SetThreads(int threads, int chunkSize = TMarielChunkParse::kDefaultChunkSize) {
        FThreads = threads > 0 ? threads : 0;
        FChunkSize = chunkSize;
    }
    int Threads() const { return FThreads; }

    // True while a run holds the working buffers (only inside a callback).
    bool HasBuffers() const noexcept { return FOutBuffer != nullptr; }

private:
    friend class TCodecBase;
    bool CreateBuffer() noexcept;
    void ReleaseBuffer() noexcept;
    bool Initialize();
    void Finish() noexcept { ReleaseBuffer(); }
    void CodingLoop();
    // Codes tokens until the step is over: the input is done, the output passed
    // the limit, or more than 16384 bytes past the input base were coded.
    // The tokens come from the window without threads (Next(position), as
    // TakeMarielToken), from FChunks in runs with them.
    template <class Tokens>
    void CodeStep(Tokens& tokens);
    void ReadInBuffer();
    void WriteOutBuffer();
    void ProgressCallBack() const { ReportProgress(FInputPosition); }

    std::unique_ptr<uint8_t[]> FInBuffer;
    std::unique_ptr<uint8_t[]> FOutBuffer;
    TMarielHush FHush;
    TMarielChunkParse FChunks;
    int FThreads = 0;
    int FChunkSize = TMarielChunkParse::kDefaultChunkSize;

    int FInputPosition = 0;   // input bytes coded
    int FInputBase = 0;       // input position of the first window byte
    int64_t FOutputPosition = 0;  // stream bytes produced, reserved flag words included
    int64_t FOutputBase = 0;      // stream position of FOutBuffer[0]
    int64_t FCompleted = 0;       // stream bytes in closed groups
    int64_t FFlagSlot = 0;        // stream position of the open group's flag word
    uint32_t FFlags = 0;
    uint32_t FMask = 0;
    int FTokenCount = 0;
};

}  // namespace vorlane
