// Cocotte benchmarks: the two encoders, the decoder and each stage, over the
// corpus table and over inputs that are hard for a block sort (periodic and
// nearly periodic blocks, long runs). Throughput is per uncompressed byte.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "codecs/bwt_decode.h"
#include "codecs/bwt_encode.h"
#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "codecs/mtf_decode.h"
#include "codecs/mtf_encode.h"
#include "codecs/range_decode.h"
#include "codecs/range_encode.h"

namespace vorlane::bench {
namespace {

using Bytes = std::vector<uint8_t>;

// Block size of every stage benchmark. BlockSortAll and ForEachTransformedBlock both split the
// input by this size alone, so they must agree. For example, 70000 bytes split into blocks of
// 32768, 32768 and 4464.
constexpr int kBlock = 32768;

// Name becomes the benchmark's suffix after the slash. Data's address is handed to
// RegisterBenchmark, so each TInput must stay where it is for the whole run.
struct TInput {
    std::string Name;
    Bytes Data;
};

// Inputs that make a byte-comparing rotation sort compare kilobytes per
// comparison.
std::vector<TInput> HardInputs() {
    // A fixed seed gives the same hard inputs on every run, so timings from different runs
    // compare.
    std::mt19937 random(1);
    std::vector<TInput> inputs;
    // A period-2 block: every even rotation equals every other even rotation, and the same holds
    // for the odd ones.
    Bytes ab(32768);
    for (size_t i = 0; i < ab.size(); ++i) ab[i] = i % 2 ? 'b' : 'a';
    inputs.push_back({"hard/ab-repeated", ab});

    // One random KiB repeated 32 times gives 32768 bytes, exactly one block, with period 1024.
    Bytes kib(1024);
    for (uint8_t& byte : kib) byte = static_cast<uint8_t>(random());
    Bytes repeated;
    for (int i = 0; i < 32; ++i) repeated.insert(repeated.end(), kib.begin(), kib.end());
    inputs.push_back({"hard/kib-repeated-32", repeated});
    // The unchanged copy is already in inputs, so only this second entry differs. It differs at up
    // to four places: if the same position is drawn twice, the two XORs cancel.
    for (int i = 0; i < 4; ++i) repeated[random() % repeated.size()] ^= 0x55;
    inputs.push_back({"hard/kib-repeated-32-changed", repeated});

    // 32769 bytes, one more than kBlock. The stages therefore see one block of all 'x' and then a
    // block of the single byte 'y'.
    Bytes oneThenOther(32768, 'x');
    oneThenOther.push_back('y');
    inputs.push_back({"hard/one-byte-then-other", oneThenOther});

    // A big-endian 16-bit counter over all 65536 values makes 131072 bytes, or four blocks. The
    // high byte changes only every 512 bytes.
    Bytes pairs;
    for (int v = 0; v < 65536; ++v) {
        pairs.push_back(static_cast<uint8_t>(v >> 8));
        pairs.push_back(static_cast<uint8_t>(v));
    }
    inputs.push_back({"hard/all-two-byte-values", pairs});
    return inputs;
}

// Built once, on first call. Corpus files that are missing (read as empty) are dropped, and the
// hard inputs follow them. The vector is never changed afterwards, so the element addresses taken
// at registration stay valid.
const std::vector<TInput>& Inputs() {
    static const std::vector<TInput> inputs = [] {
        std::vector<TInput> all;
        for (const char* name : kCorpusFiles) {
            Bytes data = ReadCorpusFile(name);
            if (!data.empty()) all.push_back({name, std::move(data)});
        }
        for (TInput& hard : HardInputs()) all.push_back(std::move(hard));
        return all;
    }();
    return inputs;
}

// Resets position and returns a reader that captures source and position by reference, so both
// must outlive the callback. Each call copies count bytes from position and advances it. The
// caller must never ask for more bytes than remain.
ReadCallback ReaderOf(const Bytes& source, size_t& position) {
    position = 0;
    return [&source, &position](uint8_t* buffer, int count) {
        std::memcpy(buffer, source.data() + position, count);
        position += count;
        return true;
    };
}

// Clearing first keeps the capacity but leaves sink holding only what the next Encode writes.
WriteCallback WriterInto(Bytes& sink) {
    sink.clear();
    return [&sink](const uint8_t* buffer, int count) {
        sink.insert(sink.end(), buffer, buffer + count);
        return true;
    };
}

// One encode with default settings (no SetThreads call). This stream is the reference the thread
// benchmarks compare against and the input the decode benchmarks replay. Encode's result is not
// checked.
template <typename Encoder>
Bytes EncodeOnce(const Bytes& input) {
    Bytes stream;
    size_t position = 0;
    Encoder encoder;
    const int size = static_cast<int>(input.size());
    encoder.Encode(size, static_cast<int>(CocotteEncodeBound(size)), ReaderOf(input, position), WriterInto(stream));
    return stream;
}

// The corpus files one after another: one stream long enough for the block
// pipeline's threads to matter.
const Bytes& CorpusConcatenated() {
    // rfind with start position 0 is a starts-with test, so the "hard/" inputs are left out of the
    // concatenation.
    static const Bytes all = [] {
        Bytes bytes;
        for (const TInput& input : Inputs()) {
            if (input.Name.rfind("hard/", 0) != 0) bytes.insert(bytes.end(), input.Data.begin(), input.Data.end());
        }
        return bytes;
    }();
    return all;
}

// Encode and decode of the whole corpus with state.range(0) worker threads
// (0: the plain pipeline); wall-clock time, since the work is spread.
void BM_CocotteEncodeThreads(benchmark::State& state) {
    const Bytes& input = CorpusConcatenated();
    const int size = static_cast<int>(input.size());
    Bytes stream;
    size_t position = 0;
    // A fresh encoder per iteration, so any thread start-up inside Encode is timed too.
    for (auto _ : state) {
        TCocotteEncode encoder;
        encoder.SetThreads(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(encoder.Encode(size, static_cast<int>(CocotteEncodeBound(size)),
                                                ReaderOf(input, position), WriterInto(stream)));
    }
    // After the loop, stream holds the last iteration's output. Building the reference here keeps
    // its cost out of the timing.
    if (stream != EncodeOnce<TCocotteEncode>(input)) state.SkipWithError("stream differs from the plain encoder's");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void BM_CocotteDecodeThreads(benchmark::State& state) {
    const Bytes& input = CorpusConcatenated();
    // Encoded once, before timing, with the threadless encoder.
    const Bytes stream = EncodeOnce<TCocotteEncode>(input);
    Bytes output;
    size_t position = 0;
    for (auto _ : state) {
        TCocotteDecode decoder;
        decoder.SetThreads(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(decoder.Decode(static_cast<int>(stream.size()), static_cast<int>(input.size()),
                                                ReaderOf(stream, position), WriterInto(output)));
    }
    // Only the last iteration's output is compared, after timing stops.
    if (output != input) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

// Arg 0, 1 and 2 become state.range(0) in both benchmarks.
BENCHMARK(BM_CocotteEncodeThreads)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CocotteDecodeThreads)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

template <typename Encoder>
void BM_Encode(benchmark::State& state, const Bytes* input) {
    Bytes stream;
    // Reserving up to the bound before the loop means WriterInto's clear keeps that capacity, so
    // appends inside the timed loop need not reallocate.
    stream.reserve(CocotteEncodeBound(static_cast<int64_t>(input->size())));
    size_t position = 0;
    const int size = static_cast<int>(input->size());
    for (auto _ : state) {
        Encoder encoder;
        const bool ok = encoder.Encode(size, static_cast<int>(CocotteEncodeBound(size)), ReaderOf(*input, position),
                                       WriterInto(stream));
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    // Taken from the last iteration's stream. For example, 100000 input bytes coded to 30000 give
    // 0.3.
    state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(size);
}

void BM_CocotteDecode(benchmark::State& state, const Bytes* input) {
    // The stream is made before timing, so only decoding is measured.
    const Bytes stream = EncodeOnce<TCocotteEncode>(*input);
    Bytes output;
    output.reserve(input->size());
    size_t position = 0;
    for (auto _ : state) {
        TCocotteDecode decoder;
        const bool ok = decoder.Decode(static_cast<int>(stream.size()), static_cast<int>(input->size()),
                                       ReaderOf(stream, position), WriterInto(output));
        benchmark::DoNotOptimize(ok);
    }
    if (output != *input) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

// The stages, one 32768-byte block at a time as the pipeline feeds them.
// Each returns the bytes it produced, the input of the next stage.
Bytes BlockSortAll(const Bytes& input) {
    // One work area sized for the largest block serves every block in turn.
    TBWTEncode sort;
    sort.AllocWork(kBlock);
    Bytes out;
    for (size_t at = 0; at < input.size(); at += kBlock) {
        // The last block takes whatever remains; for 32769 bytes, that is 1.
        const int n = static_cast<int>(std::min<size_t>(kBlock, input.size() - at));
        const size_t base = out.size();
        // out grows before EncodeBlock writes into it. data() is read after the resize, because
        // resize may move the buffer.
        out.resize(base + bwt::TransformedSize(n));
        sort.EncodeBlock(input.data() + at, out.data() + base, n);
    }
    return out;
}

// Calls stage(block, n) for each transformed block of a BlockSortAll result.
template <typename Stage>
void ForEachTransformedBlock(Bytes& transformed, size_t inputSize, Stage stage) {
    // at walks the transformed bytes and done walks the original ones. They advance separately
    // because TransformedSize(n) need not equal n.
    size_t at = 0;
    for (size_t done = 0; done < inputSize; done += kBlock) {
        const int n = bwt::TransformedSize(static_cast<int>(std::min<size_t>(kBlock, inputSize - done)));
        stage(transformed.data() + at, n);
        at += n;
    }
}

void BM_BWTEncode(benchmark::State& state, const Bytes* input) {
    TBWTEncode sort;
    sort.AllocWork(kBlock);
    // One output buffer, overwritten by every block, since only the time counts.
    Bytes out(bwt::TransformedSize(kBlock));
    for (auto _ : state) {
        for (size_t at = 0; at < input->size(); at += kBlock) {
            const int n = static_cast<int>(std::min<size_t>(kBlock, input->size() - at));
            benchmark::DoNotOptimize(sort.EncodeBlock(input->data() + at, out.data(), n));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

void BM_BWTDecode(benchmark::State& state, const Bytes* input) {
    // The transform is made once, outside timing.
    Bytes transformed = BlockSortAll(*input);
    TBWTDecode inverse;
    inverse.AllocWork(kBlock);
    // A decoded block holds at most kBlock original bytes.
    Bytes out(kBlock);
    for (auto _ : state) {
        ForEachTransformedBlock(transformed, input->size(), [&](uint8_t* block, int n) {
            benchmark::DoNotOptimize(inverse.DecodeBlock(block, out.data(), n));
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

// The same blocks two at a time, as the decoder takes them without threads.
void BM_BWTDecodeTwo(benchmark::State& state, const Bytes* input) {
    Bytes transformed = BlockSortAll(*input);
    // Each decoder has its own work area, because DecodeTwoBlocks is given both decoders and both
    // blocks in one call.
    TBWTDecode inverses[2];
    Bytes outs[2] = {Bytes(kBlock), Bytes(kBlock)};
    for (TBWTDecode& inverse : inverses) inverse.AllocWork(kBlock);
    for (auto _ : state) {
        // waiting holds the first block of a pair. An odd block count leaves one behind. For
        // example, 70000 bytes make three blocks, and the third is decoded alone after the walk.
        uint8_t* waiting = nullptr;
        int waitingLength = 0;
        ForEachTransformedBlock(transformed, input->size(), [&](uint8_t* block, int n) {
            if (!waiting) {
                waiting = block;
                waitingLength = n;
                return;
            }
            bool decoded[2];
            TBWTDecode::DecodeTwoBlocks(inverses[0], waiting, outs[0].data(), waitingLength, decoded[0], inverses[1],
                                        block, outs[1].data(), n, decoded[1]);
            benchmark::DoNotOptimize(decoded);
            waiting = nullptr;
        });
        if (waiting) benchmark::DoNotOptimize(inverses[0].DecodeBlock(waiting, outs[0].data(), waitingLength));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

void BM_MTFEncode(benchmark::State& state, const Bytes* input) {
    const Bytes transformed = BlockSortAll(*input);
    Bytes work;
    for (auto _ : state) {
        // EncodeBlock works on the buffer in place, as BM_MTFDecode relies on. The transformed
        // bytes must therefore be restored before every pass, and that copy is kept out of the
        // timing.
        state.PauseTiming();
        work = transformed;
        state.ResumeTiming();
        TMTFEncode coder;
        // Unlike the other stages, the whole concatenated transform goes through in a single call,
        // not block by block.
        benchmark::DoNotOptimize(coder.EncodeBlock(work.data(), static_cast<int>(work.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

void BM_MTFDecode(benchmark::State& state, const Bytes* input) {
    Bytes ranks = BlockSortAll(*input);
    // Turned into move-to-front ranks in place, outside timing.
    TMTFEncode().EncodeBlock(ranks.data(), static_cast<int>(ranks.size()));
    Bytes work;
    for (auto _ : state) {
        state.PauseTiming();
        work = ranks;
        state.ResumeTiming();
        TMTFDecode coder;
        benchmark::DoNotOptimize(coder.DecodeBlock(work.data(), static_cast<int>(work.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

// The range coder on move-to-front output, its real input.
void BM_RangeEncode(benchmark::State& state, const Bytes* input) {
    Bytes ranks = BlockSortAll(*input);
    TMTFEncode().EncodeBlock(ranks.data(), static_cast<int>(ranks.size()));
    // Sized for the largest block's bound and reused for every block.
    Bytes out(RangeEncodeBound(bwt::TransformedSize(kBlock)));
    for (auto _ : state) {
        TRangeEncode coder;
        // OpenModel is called once per pass, before the blocks, and then every block is coded in
        // order with that one coder. BM_RangeDecode replays the blocks in the same way.
        coder.OpenModel();
        ForEachTransformedBlock(ranks, input->size(), [&](uint8_t* block, int n) {
            benchmark::DoNotOptimize(coder.EncodeBlock(block, out.data(), n, static_cast<int>(out.size())));
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

void BM_RangeDecode(benchmark::State& state, const Bytes* input) {
    Bytes ranks = BlockSortAll(*input);
    TMTFEncode().EncodeBlock(ranks.data(), static_cast<int>(ranks.size()));
    std::vector<Bytes> coded;
    TRangeEncode encoder;
    encoder.OpenModel();
    ForEachTransformedBlock(ranks, input->size(), [&](uint8_t* block, int n) {
        // Each coded block is sized to its bound, then trimmed to what the encoder actually wrote.
        Bytes out(RangeEncodeBound(n));
        encoder.EncodeBlock(block, out.data(), n, static_cast<int>(out.size()));
        out.resize(encoder.OutputCount());
        coded.push_back(std::move(out));
    });
    // Large enough for the largest transformed block a DecodeBlock can produce.
    Bytes out(bwt::TransformedSize(kBlock));
    for (auto _ : state) {
        // A fresh decoder and OpenModel each pass, mirroring the single encoder pass that made
        // coded.
        TRangeDecode coder;
        coder.OpenModel();
        for (const Bytes& block : coded) {
            benchmark::DoNotOptimize(coder.DecodeBlock(block.data(), out.data(), static_cast<int>(block.size()),
                                                       static_cast<int>(out.size())));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input->size()));
}

// Runs during static initialisation and registers every benchmark once per input. Names look like
// "BM_BWTEncode/hard/ab-repeated". Inputs() is therefore read before main.
const bool kRegistered = [] {
    const struct {
        const char* Name;
        void (*Run)(benchmark::State&, const Bytes*);
    } kBenchmarks[] = {
        {"BM_CocotteEncode", BM_Encode<TCocotteEncode>},
        {"BM_CocotteLEEncode", BM_Encode<TCocotteLEEncode>},
        {"BM_CocotteDecode", BM_CocotteDecode},
        {"BM_BWTEncode", BM_BWTEncode},
        {"BM_BWTDecode", BM_BWTDecode},
        {"BM_BWTDecodeTwo", BM_BWTDecodeTwo},
        {"BM_MTFEncode", BM_MTFEncode},
        {"BM_MTFDecode", BM_MTFDecode},
        {"BM_RangeEncode", BM_RangeEncode},
        {"BM_RangeDecode", BM_RangeDecode},
    };
    for (const auto& bench : kBenchmarks) {
        for (const TInput& input : Inputs()) {
            // The extra argument, the address of input.Data inside the static vector, is passed on
            // to Run on each invocation.
            benchmark::RegisterBenchmark((std::string(bench.Name) + "/" + input.Name).c_str(), bench.Run, &input.Data);
        }
    }
    return true;
}();

}  // namespace
}  // namespace vorlane::bench
