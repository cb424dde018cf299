// CRC throughput over the corpus: UpDateCrc of the pack against the classic
// byte-at-a-time table loop it replaces, and against zlib's crc32 as an
// outside yardstick (a 32-bit CRC, so the bytes per second compare, not the
// values). Then the two paths UpDateCrc chooses between, table and fold, by
// buffer size, to show where folding starts to pay.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench/corpus.h"
#include "pack/crc.h"
#include "pack/crc_paths.h"

namespace {

using vorlane::TCrcCheck;

uint16_t ByteLoopCrc(const TCrcCheck& check, const std::vector<uint8_t>& bytes) {
    const vorlane::TCrcTable& table = check.GetCrcTable();
    uint16_t crc = vorlane::kCrcStart;
    for (const uint8_t b : bytes) crc = static_cast<uint16_t>(table[(crc ^ b) & 0xFF] ^ (crc >> 8));
    return crc;
}

// zlib takes a uInt length; the corpus files are far below 4 GiB, so one call
// covers a whole file.
uLong ZlibCrc32(const TCrcCheck&, const std::vector<uint8_t>& bytes) {
    return crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
}

template <typename Compute>
void RunOver(benchmark::State& state, const std::vector<uint8_t>& bytes, Compute compute) {
    const TCrcCheck check;
    for (auto _ : state) benchmark::DoNotOptimize(compute(check, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// One buffer of state.range(0) bytes, CRC'd again and again through path.
template <uint16_t (*Path)(vorlane::TCrcType, uint16_t, const uint8_t*, size_t)>
void BM_CrcPathBySize(benchmark::State& state) {
    if (Path == vorlane::crc_paths::UpDateByFolding && !vorlane::crc_paths::CanFold()) {
        state.SkipWithError("no carry-less multiplication here");
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    for (auto _ : state)
        benchmark::DoNotOptimize(Path(vorlane::ct8408, vorlane::kCrcStart, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK_TEMPLATE(BM_CrcPathBySize, vorlane::crc_paths::UpDateByTables)->RangeMultiplier(4)->Range(16, 1 << 20);
BENCHMARK_TEMPLATE(BM_CrcPathBySize, vorlane::crc_paths::UpDateByFolding)->RangeMultiplier(4)->Range(16, 1 << 20);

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
        benchmark::RegisterBenchmark(("BM_ZlibCrc32/" + std::string(file)).c_str(), [bytes](benchmark::State& state) {
            RunOver(state, *bytes, ZlibCrc32);
        });
    }
    return true;
}();

}  // namespace
