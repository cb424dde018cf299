// Mariel encode and decode speed over the corpus table of corpus.h, in bytes
// of uncompressed data per second. Each benchmark also reports the ratio of
// stream to input size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"

namespace vorlane::bench {
namespace {

using TBytes = std::vector<uint8_t>;

// Runs one Encode of input into stream (resized to the written size).
bool EncodeInto(const TBytes& input, TBytes& stream, int threads = 0) {
    // stream is sized to the encode bound up front, because the writer copies at writePosition
    // without growing it. The total written must stay within that bound, which is also passed to
    // Encode as its limit.
    stream.resize(static_cast<size_t>(MarielEncodeBound(static_cast<int64_t>(input.size()))));
    size_t readPosition = 0;
    size_t writePosition = 0;
    TMarielEncode encoder;
    // 0, the default, runs the encoder without worker threads.
    encoder.SetThreads(threads);
    const bool ok = encoder.Encode(
        static_cast<int>(input.size()), static_cast<int>(stream.size()),
        [&](uint8_t* buffer, int count) {
            std::memcpy(buffer, input.data() + readPosition, static_cast<size_t>(count));
            readPosition += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            std::memcpy(stream.data() + writePosition, buffer, static_cast<size_t>(count));
            writePosition += static_cast<size_t>(count);
            return true;
        });
    // Trimmed even when Encode fails, so stream.size() is always the number of bytes written.
    stream.resize(writePosition);
    return ok;
}

// output must already have the decoded size. That size is passed to Decode as the expected length,
// and the writer copies into it without growing it.
bool DecodeInto(const TBytes& stream, TBytes& output) {
    size_t readPosition = 0;
    size_t writePosition = 0;
    TMarielDecode decoder;
    return decoder.Decode(
        static_cast<int>(stream.size()), static_cast<int>(output.size()),
        [&](uint8_t* buffer, int count) {
            std::memcpy(buffer, stream.data() + readPosition, static_cast<size_t>(count));
            readPosition += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            std::memcpy(output.data() + writePosition, buffer, static_cast<size_t>(count));
            writePosition += static_cast<size_t>(count);
            return true;
        });
}

void BM_MarielEncode(benchmark::State& state, const std::string& file) {
    // The file is read when the benchmark runs, not at registration, so a missing file shows up as
    // a skipped benchmark.
    const TBytes input = ReadCorpusFile(file);
    if (input.empty()) return state.SkipWithError("corpus file missing");
    TBytes stream;
    for (auto _ : state) {
        // Each iteration times the resize and the encoder's construction along with Encode.
        if (!EncodeInto(input, stream)) return state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    // Stream size over input size, from the last iteration. For example, 1000 bytes coded to 400
    // give 0.4.
    state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(input.size());
}

void BM_MarielDecode(benchmark::State& state, const std::string& file) {
    const TBytes input = ReadCorpusFile(file);
    if (input.empty()) return state.SkipWithError("corpus file missing");
    TBytes stream;
    // The stream is made once, before timing.
    if (!EncodeInto(input, stream)) return state.SkipWithError("encode failed");
    // Sized to the input because DecodeInto takes its size as the decoded length.
    TBytes output(input.size());
    for (auto _ : state) {
        if (!DecodeInto(stream, output)) return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(output.data());
    }
    // Only the last iteration's output is compared, after timing stops.
    if (output != input) return state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(input.size());
}

// The corpus files one after another: one stream long enough for the chunk
// parse's threads to matter.
const TBytes& CorpusConcatenated() {
    // Missing files read as empty and add nothing. The concatenation is built once, on first use.
    static const TBytes all = [] {
        TBytes bytes;
        for (const char* file : kCorpusFiles) {
            const TBytes input = ReadCorpusFile(file);
            bytes.insert(bytes.end(), input.begin(), input.end());
        }
        return bytes;
    }();
    return all;
}

// Encode of the whole corpus with state.range(0) worker threads (0: the
// encoder without threads); wall-clock time, and the CPU time of the whole
// process, since the work is spread.
void BM_MarielEncodeThreads(benchmark::State& state) {
    const TBytes& input = CorpusConcatenated();
    if (input.empty()) return state.SkipWithError("corpus files missing");
    TBytes stream;
    for (auto _ : state) {
        if (!EncodeInto(input, stream, static_cast<int>(state.range(0)))) return state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(stream.data());
    }
    TBytes plain;
    // A threadless reference encode after timing. It checks that the worker threads leave the
    // stream byte for byte the same.
    if (!EncodeInto(input, plain) || stream != plain) state.SkipWithError("stream differs from the plain encoder's");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

BENCHMARK(BM_MarielEncodeThreads)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (const char* file : kCorpusFiles) {
        // Every table entry is registered, whether or not its file exists. BM_MarielEncode and
        // BM_MarielDecode report a missing file when they run.
        benchmark::RegisterBenchmark(("BM_MarielEncode/" + std::string(file)).c_str(), BM_MarielEncode, file);
        benchmark::RegisterBenchmark(("BM_MarielDecode/" + std::string(file)).c_str(), BM_MarielDecode, file);
    }
    return true;
}();

}  // namespace
}  // namespace vorlane::bench
