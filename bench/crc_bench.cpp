// CRC throughput over the corpus: the sliced UpDateCrc of the pack against
// the classic byte-at-a-time table loop it replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "pack/crc.h"

namespace {

using vorlane::TCrcCheck;

uint16_t ByteLoopCrc(const TCrcCheck& check, const std::vector<uint8_t>& bytes) {
    const vorlane::TCrcTable& table = check.GetCrcTable();
    uint16_t crc = vorlane::kCrcStart;
    for (const uint8_t b : bytes) crc = static_cast<uint16_t>(table[(crc ^ b) & 0xFF] ^ (crc >> 8));
    return crc;
}

template <typename Compute>
void RunOver(benchmark::State& state, const std::vector<uint8_t>& bytes, Compute compute) {
    const TCrcCheck check;
    for (auto _ : state) benchmark::DoNotOptimize(compute(check, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

const bool kRegistered = [] {
    for (const char* file : vorlane::bench::kCorpusFiles) {
        auto bytes = std::make_shared<const std::vector<uint8_t>>(vorlane::bench::ReadCorpusFile(file));
        if (bytes->empty()) continue;
        benchmark::RegisterBenchmark(("BM_CrcUpdate/" + std::string(file)).c_str(), [bytes](benchmark::State& state) {
            RunOver(state, *bytes, [](const TCrcCheck& check, const std::vector<uint8_t>& b) {
                return check.Crc(b.data(), static_cast<int64_t>(b.size()));
            });
        });
        benchmark::RegisterBenchmark(("BM_CrcByteLoop/" + std::string(file)).c_str(), [bytes](benchmark::State& state) {
            RunOver(state, *bytes, ByteLoopCrc);
        });
    }
    return true;
}();

}  // namespace
