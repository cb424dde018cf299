// The codec framework: what every codec object of the library shares.
//
// A codec object converts one stream of known length per call. It never
// touches files or streams: the caller hands it three callbacks and the codec
// pulls input and pushes output through them in chunks of its own fixed sizes.
//
//   bool ok = TSomeEncode().Encode(inputSize, outputLimit, read, write, progress);
//   bool ok = TSomeDecode().Decode(inputSize, outputSize, read, write, progress);
//
// Entry point, the same for every codec (TCodecBase::RunEntry):
//   1. input size 0: true at once, no callback is called. For a decoder only
//      when the output size is 0 too: an empty stream cannot produce bytes,
//      so Decode(0, n > 0) is false (also without calling anything).
//   2. a call already running on this object (a callback re-entering it): false.
//   3. a negative size or an empty read/write callback: false, nothing called.
//   4. Initialize (the codec's buffers); on failure false, nothing called.
//   5. the codec's coding loop, inside a handler that catches every exception.
//   6. Finish (buffers released) on every path; the result is the done mark:
//      true only when the codec finished the whole job.
// No exception ever leaves Encode or Decode; callback failures and internal
// consistency failures are thrown as vorlane::Exception inside and end as false.
// Output already passed to the write callback stays passed; the caller
// discards it after a false result.
//
// How a codec class plugs in:
//   class TSomeEncode : public TCodecEncoder<TSomeEncode> {   // or TCodecDecoder
//       friend class TCodecBase;            // RunEntry calls the three below
//       bool Initialize();                  // CreateBuffer + zero the counters;
//                                           // false when memory is short
//       void Finish() noexcept;             // ReleaseBuffer; safe to repeat
//       void CodingLoop();                  // the job; sets FDone = true when the
//                                           // whole job is done, may throw
//   };
// Inside CodingLoop the class uses ReadInput / WriteOutput (which throw
// "ReadBuffer Error" / "WriteBuffer Error" on a refusal), ReportProgress, and
// the stored sizes FInputSize and FOutputSize. Encoders keep FWrittenSize (the
// bytes passed to the write callback in the last run) up to date. The class
// has no virtual functions; the destructor releases its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace vorlane {

// Fills buffer with exactly the next count bytes of the input; true when all
// count bytes were delivered.
using ReadCallback = std::function<bool(uint8_t* buffer, int count)>;
// Takes the next count bytes of output from buffer; true when all were taken.
using WriteCallback = std::function<bool(const uint8_t* buffer, int count)>;
// Reports progress from 0 to 100. An empty callback means no reports.
using ProgressCallback = std::function<void(int percent)>;

// The progress percentage of every codec: pos * 100 / total in integer
// arithmetic; when total exceeds 64 MiB both are first divided by 32768 (so
// that the product fits 32 bits); 100 when total is not positive.
int CodecProgress(int64_t pos, int64_t total);

// The messages of the exceptions raised inside codecs, as they stand.
inline constexpr char kReadBufferError[] = "ReadBuffer Error";
inline constexpr char kWriteBufferError[] = "WriteBuffer Error";
inline constexpr char kMemoryError[] = "Memory Error";
inline constexpr char kRangeIsZero[] = "Range Is Zero";

// Throws vorlane::Exception with message (one of the constants above).
[[noreturn]] void RaiseCodecError(const char* message);
// Throws vorlane::Exception "rescaling left <running> total frequency".
[[noreturn]] void RaiseRescalingLeft(int running);

// A zero-filled heap block of size bytes; null when memory is short (never
// throws), so CreateBuffer can turn a shortage into false.
std::unique_ptr<uint8_t[]> AllocateCodecBuffer(size_t size) noexcept;

// The state and entry point common to every codec object. Not used on its
// own: codecs derive from TCodecEncoder or TCodecDecoder below.
class TCodecBase {
protected:
    TCodecBase() = default;
    ~TCodecBase() = default;
    TCodecBase(const TCodecBase&) = delete;
    TCodecBase& operator=(const TCodecBase&) = delete;

    // Steps 1-6 of the entry point above, for any codec class that provides
    // Initialize, Finish and CodingLoop.
    template <class Codec>
    bool RunEntry(Codec& codec, int inputSize, int outputSize, ReadCallback read,
                  WriteCallback write, ProgressCallback progress);

    // Reads exactly count bytes through the read callback; throws
    // "ReadBuffer Error" when it refuses.
    void ReadInput(uint8_t* buffer, int count);
    // Passes count bytes to the write callback; throws "WriteBuffer Error"
    // when it refuses.
    void WriteOutput(const uint8_t* buffer, int count);
    // Calls the progress callback, if any, with CodecProgress(pos, FInputSize).
    void ReportProgress(int64_t pos) const;

    bool FDone = false;    // the result of the running call
    int FInputSize = 0;    // bytes the read callback delivers in total
    int FOutputSize = 0;   // encoders: output limit; decoders: exact output size

private:
    bool FBusy = false;
    ReadCallback FRead;
    WriteCallback FWrite;
    ProgressCallback FProgress;
};

// Shape of an encoder: Encode(input size, output limit, callbacks) and the
// size of the output passed on by the last run.
template <class Codec>
class TCodecEncoder : public TCodecBase {
public:
    // Reads inputSize bytes, writes the compressed stream. False when a
    // callback refused, the output would pass outputLimit, or memory was short.
    bool Encode(int inputSize, int outputLimit, ReadCallback read, WriteCallback write,
                ProgressCallback progress = {}) {
        return RunEntry(static_cast<Codec&>(*this), inputSize, outputLimit, std::move(read),
                        std::move(write), std::move(progress));
    }
    // Bytes passed to the write callback by the last run that had input; after
    // a successful Encode, the stream length. 0 on a fresh object.
    int WrittenSize() const noexcept { return FWrittenSize; }

protected:
    TCodecEncoder() = default;
    ~TCodecEncoder() = default;
    int FWrittenSize = 0;
};

// Shape of a decoder: Decode(stream length, exact output size, callbacks).
template <class Codec>
class TCodecDecoder : public TCodecBase {
public:
    // Reads up to inputSize stream bytes, writes exactly outputSize bytes. False
    // when a callback refused, the stream is corrupt or ends before outputSize
    // bytes were produced (an empty stream with outputSize > 0 included), or
    // memory was short.
    bool Decode(int inputSize, int outputSize, ReadCallback read, WriteCallback write,
                ProgressCallback progress = {}) {
        if (inputSize == 0) return outputSize == 0;
        return RunEntry(static_cast<Codec&>(*this), inputSize, outputSize, std::move(read),
                        std::move(write), std::move(progress));
    }

protected:
    TCodecDecoder() = default;
    ~TCodecDecoder() = default;
};

template <class Codec>
bool TCodecBase::RunEntry(Codec& codec, int inputSize, int outputSize, ReadCallback read,
                          WriteCallback write, ProgressCallback progress) {
    if (inputSize == 0) return true;
    if (FBusy) return false;
    if (inputSize < 0 || outputSize < 0 || !read || !write) return false;

    FBusy = true;
    FDone = false;
    FInputSize = inputSize;
    FOutputSize = outputSize;
    FRead = std::move(read);
    FWrite = std::move(write);
    FProgress = std::move(progress);

    bool result = false;
    if (codec.Initialize()) {
        try {
            codec.CodingLoop();
            result = FDone;
        } catch (...) {
            result = false;
        }
    }
    codec.Finish();
    // The callbacks may hold the caller's state; drop them with the run.
    FRead = nullptr;
    FWrite = nullptr;
    FProgress = nullptr;
    FBusy = false;
    return result;
}

}  // namespace vorlane
