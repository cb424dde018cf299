// A pack of many small entries (20,000 and 100,000): loading it, listing it
// the way vopack list does, and looking every name up. Each of these was
// once quadratic in the number of entries; here they should grow linearly.
// The packs are written once per run into the temporary directory, straight
// from the format (no corpus needed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "pack/crc.h"
#include "pack/pack_format.h"
#include "pack/vopack.h"

namespace {

using namespace vorlane;

std::string EntryName(int64_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "file%06lld.txt", static_cast<long long>(index));
    return name;
}

// A version 0x0300 pack of count stored entries of 8 to 12 bytes each.
class TScalePack {
public:
    explicit TScalePack(int64_t count)
        : FPath((std::filesystem::temp_directory_path() /
                 ("vorlane-scale-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".vp"))
                    .string()) {
        const TCrcCheck crc;
        std::vector<uint8_t> data;
        std::vector<TVoFileTable3> table;
        for (int64_t i = 0; i < count; ++i) {
            const std::string body = "entry " + std::to_string(i) + "\n";
            TVoFileTable3 record;
            MakeFTName(record, EntryName(i));
            record.Offset = static_cast<int32_t>(data.size());
            record.Size = record.DSize = static_cast<int32_t>(body.size());
            record.IsCrc = 1;
            record.Crc = crc.Crc(body.data(), static_cast<int64_t>(body.size()));
            table.push_back(record);
            data.insert(data.end(), body.begin(), body.end());
            data.resize((data.size() + 15) / 16 * 16, 0);
        }
        TVoPackHeader header;
        header.DataSize = static_cast<int32_t>(data.size());
        header.FileNum = static_cast<int32_t>(count);
        std::vector<uint8_t> bytes(kHeaderSize);
        EncodeHeader(header, std::span<uint8_t, kHeaderSize>(bytes.data(), kHeaderSize));
        bytes.insert(bytes.end(), data.begin(), data.end());
        const std::vector<uint8_t> tableBytes = EncodeTable(table);
        bytes.insert(bytes.end(), tableBytes.begin(), tableBytes.end());
        const uint16_t packCrc = crc.Crc(bytes.data(), static_cast<int64_t>(bytes.size()));
        bytes.push_back(static_cast<uint8_t>(packCrc));
        bytes.push_back(static_cast<uint8_t>(packCrc >> 8));
        std::ofstream(FPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    }
    ~TScalePack() { std::filesystem::remove(FPath); }
    TScalePack(const TScalePack&) = delete;
    TScalePack& operator=(const TScalePack&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

const std::string& ScalePackPath(int64_t count) {
    static std::map<int64_t, TScalePack> packs;
    return packs.try_emplace(count, count).first->second.Path();
}

void LoadOrSkip(benchmark::State& state, TVoPack& pack, TCrcMode mode) {
    pack.SetCrcMode(mode);
    if (!pack.LoadPack(ScalePackPath(state.range(0)))) state.SkipWithError(pack.GetLastError().c_str());
}

// Load with the pack CRC checked, as extract and the installer do.
void BM_PackLoad(benchmark::State& state) {
    for (auto _ : state) {
        TVoPack pack(nullptr);
        LoadOrSkip(state, pack, cmPackAll);
        benchmark::DoNotOptimize(pack.GetFileNum());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What vopack list asks of every entry: name, size, method, time, whether
// its name finds it, and its stored form opened for size and CRC.
void BM_PackList(benchmark::State& state) {
    for (auto _ : state) {
        TVoPack pack(nullptr);
        LoadOrSkip(state, pack, cmNon);
        for (int32_t i = 0; i < pack.GetFileNum(); ++i) {
            const std::string name = pack.GetFileName(i).value_or("");
            benchmark::DoNotOptimize(pack.GetFileSize(i) + pack.GetFileComp(i));
            benchmark::DoNotOptimize(pack.GetFileTime(i));
            if (pack.CheckFileName(name) != i) continue;
            VoFILE* handle = pack.VofopenComp(name, false);
            benchmark::DoNotOptimize(pack.Vodsize(handle) + pack.VoGetCrc(handle));
            pack.Vofclose(handle);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every name looked up once in a loaded pack, in another case than stored.
void BM_PackLookupEveryName(benchmark::State& state) {
    TVoPack pack(nullptr);
    LoadOrSkip(state, pack, cmNon);
    std::vector<std::string> names;
    for (int64_t i = 0; i < state.range(0); ++i) names.push_back("FILE" + EntryName(i).substr(4));
    for (auto _ : state)
        for (const std::string& name : names) benchmark::DoNotOptimize(pack.CheckFileName(name));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_PackLoad)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackList)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackLookupEveryName)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
