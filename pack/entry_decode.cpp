/*
 * Decodes one pack entry into the caller's sink, choosing a path by the method code read from the
 * opened entry. Stored and inverted entries are copied in blocks of at most 256 KiB. The two codec
 * methods go through DecodeWith, which gets callbacks that read stored bytes from the handle and
 * pass decoded bytes to the sink. THandleCloser closes the handle on every return. Two helpers
 * turn a readability check and a fault code into message text.
 */
#include "pack/entry_decode.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "pack/codec_choice.h"
#include "pack/pack_format.h"

namespace vorlane {

namespace {

// Stored and inverted entries move in blocks of this many bytes.
constexpr int64_t kStoredBlock = 256 << 10;

// Closes the handle on the pack that opened it.
struct THandleCloser {
    // The pack that opened the handle; it must outlive the handle, since the deleter calls back
    // into it.
    TVoPack* Pack;
    void operator()(VoFILE* handle) const { Pack->Vofclose(handle); }
};
using THandle = std::unique_ptr<VoFILE, THandleCloser>;

// Reads exactly count stored bytes from the handle's position.
bool ReadStored(TVoPack& pack, VoFILE* handle, uint8_t* buffer, int64_t count) {
    return count == 0 || pack.Vofread(buffer, static_cast<size_t>(count), 1, handle) == 1;
}

// Codes 0 and 3: the stored bytes themselves, inverted back for 3.
TDecodeFault CopyStored(TVoPack& pack, VoFILE* handle, bool invert, const TEntrySink& sink,
                        const ProgressCallback& progress) {
    const int64_t size = pack.Vofsize(handle);
    if (pack.Vodsize(handle) != size) return TDecodeFault::SizeMismatch;
    // The buffer is sized to the smaller of the entry and one block, so a small entry allocates
    // only its own size. For an empty entry the buffer is empty and the loop never runs, giving
    // None.
    std::vector<uint8_t> block(static_cast<size_t>(std::min(size, kStoredBlock)));
    for (int64_t done = 0; done < size;) {
        const int64_t n = std::min(size - done, kStoredBlock);
        if (!ReadStored(pack, handle, block.data(), n)) return TDecodeFault::DecodeFailed;
        if (invert) NotCoding(block.data(), n);
        if (!sink(block.data(), n)) return TDecodeFault::SinkFailed;
        done += n;
        // Progress is reported after every block, so a 300 KiB entry reports twice: at 256 KiB and
        // at 300 KiB.
        if (progress) progress(CodecProgress(done, size));
    }
    return TDecodeFault::None;
}

// Codes 1 and 2: the codec's decoder over the stored bytes.
TDecodeFault DecodeStored(TVoPack& pack, VoFILE* handle, int method, const TEntrySink& sink,
                          const ProgressCallback& progress, int codecThreads) {
    bool sinkRefused = false;
    // method - 1 maps the pack codes onto the codec index: Mariel (1) becomes 0 and Cocotte (2)
    // becomes 1.
    const bool decoded = DecodeWith(
        method - 1, pack.Vodsize(handle), pack.Vofsize(handle),
        [&](uint8_t* buffer, int count) { return ReadStored(pack, handle, buffer, count); },
        [&](const uint8_t* data, int count) {
            // The refusal is remembered so that a stop caused by the sink is reported as
            // SinkFailed rather than as a decode failure.
            sinkRefused = !sink(data, count);
            return !sinkRefused;
        },
        progress, codecThreads);
    if (decoded) return TDecodeFault::None;
    return sinkRefused ? TDecodeFault::SinkFailed : TDecodeFault::DecodeFailed;
}

}  // namespace

TDecodeFault DecodeEntry(TVoPack& pack, std::string_view name, const TEntrySink& sink,
                         const ProgressCallback& progress, int codecThreads) {
    const THandle handle(pack.VofopenComp(name, false), THandleCloser{&pack});
    if (!handle) return TDecodeFault::NotOpenable;
    const int method = pack.VoIsComp(handle.get());
    switch (method) {
    case kMethodStored: return CopyStored(pack, handle.get(), false, sink, progress);
    case kMethodInverted: return CopyStored(pack, handle.get(), true, sink, progress);
    case kMethodMariel:
    case kMethodCocotte: return DecodeStored(pack, handle.get(), method, sink, progress, codecThreads);
    default: return TDecodeFault::UnknownMethod;
    }
}

std::string EntryReadProblem(TVoPack& pack, int32_t index, std::string_view name) {
    const int32_t first = pack.CheckFileName(name);
    // Name lookup returns the first match in the table, so an index other than that match cannot
    // be reached by name. For example, asking about index 5 whose name finds 2 reports it as
    // hidden by entry #2.
    if (first != index) return "hidden by entry #" + std::to_string(first) + " of the same name";
    if (!pack.VerifyFileCrc(index)) return "CRC mismatch (or its stored bytes lie outside the pack)";
    return {};
}

std::string DecodeFaultText(TDecodeFault fault) {
    switch (fault) {
    case TDecodeFault::None: return "ok";
    case TDecodeFault::NotOpenable: return "its table record is damaged (its bytes do not lie inside the pack)";
    case TDecodeFault::UnknownMethod: return "unknown method code";
    case TDecodeFault::SizeMismatch: return "its stored size differs from its size";
    case TDecodeFault::DecodeFailed: return "cannot be decoded to its full size";
    case TDecodeFault::SinkFailed: return "cannot be written";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return "?";
}

}  // namespace vorlane
