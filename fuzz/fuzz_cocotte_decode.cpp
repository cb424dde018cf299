// Decodes arbitrary bytes as a Cocotte stream (see codec_harness.h), then
// once more with worker threads: the result and the output must be the same.
#include "codecs/cocotte_decode.h"
#include "fuzz/codec_harness.h"

namespace {

struct TDecodeRun {
    bool Ok;
    vorlane::fuzz::Bytes Output;
};

TDecodeRun DecodeWithThreads(const uint8_t* stream, size_t size, int outputSize, int threads) {
    vorlane::TCocotteDecode decoder;
    decoder.SetThreads(threads);
    TDecodeRun run{false, {}};
    size_t position = 0;
    run.Ok = decoder.Decode(static_cast<int>(size), outputSize, vorlane::fuzz::ReaderOver(stream, size, position, false),
                            vorlane::fuzz::AppenderTo(run.Output, false));
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlane::fuzz::FuzzDecode<vorlane::TCocotteDecode>(data, size, false);
    // Small declared sizes keep the second pair of runs cheap.
    if (size < 2 || size > (1 << 16)) return 0;
    const int outputSize = (data[0] | data[1] << 8) * 4;
    const TDecodeRun plain = DecodeWithThreads(data + 2, size - 2, outputSize, 0);
    const TDecodeRun threaded = DecodeWithThreads(data + 2, size - 2, outputSize, 2);
    if (plain.Ok != threaded.Ok || plain.Output != threaded.Output) std::abort();
    return 0;
}
