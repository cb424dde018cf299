// list: a table of the entries, or one JSON array of every table record.
//
// Table: a header line; one line per entry: size, stored size, method, CRC,
// local last-write time, name; then a totals line: the sums of size and
// stored size, the stored size as a percentage of the size, and the number
// of live entries (and of deleted ones, when there are any). "?" stands for
// a value that cannot be had (a record that cannot be opened, or one hidden
// by an earlier entry of the same name); "-" for no CRC. A sum with a "?" in
// it is "?" too.
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "pack/vopack.h"
#include "tools/vopack/commands.h"
#include "tools/vopack/entry_names.h"
#include "tools/vopack/pack_session.h"
#include "tools/vopack/time_format.h"

namespace vorlane::vopack {

namespace {

struct TEntryInfo {
    int32_t Index = 0;
    std::string Name;  // code page 932; empty for a deleted entry
    bool Deleted = false;
    int32_t Size = 0;
    int32_t Method = 0;
    uint64_t FileTime = 0;
    // From the entry opened in its stored form; unset when it cannot be.
    std::optional<int32_t> StoredSize;
    std::optional<uint16_t> Crc;
    bool HasCrc = false;
};

// What the pack tells about the record at index. A deleted entry answers 0
// for everything, as the pack's queries do.
TEntryInfo DescribeEntry(TVoPack& pack, int32_t index) {
    TEntryInfo info;
    info.Index = index;
    info.Name = pack.GetFileName(index).value_or("");
    info.Deleted = info.Name.empty();
    if (info.Deleted) {
        info.StoredSize = 0;
        info.Crc = 0;
        return info;
    }
    info.Size = pack.GetFileSize(index);
    info.Method = pack.GetFileComp(index);
    info.FileTime = pack.GetFileTime(index).value_or(0);
    if (pack.CheckFileName(info.Name) != index) return info;
    if (VoFILE* handle = pack.VofopenComp(info.Name, false)) {
        info.StoredSize = pack.Vodsize(handle);
        info.HasCrc = pack.VoIsCrc(handle);
        info.Crc = pack.VoGetCrc(handle);
        pack.Vofclose(handle);
    }
    return info;
}

std::string MethodName(int32_t method) {
    switch (method) {
    case 0: return "stored";
    case 1: return "mariel";
    case 2: return "cocotte";
    case 3: return "inverted";
    default: return std::to_string(method);
    }
}

// Sums for the totals line, over the live entries.
struct TTotals {
    int32_t Entries = 0;
    int32_t Deleted = 0;
    int64_t Size = 0;
    int64_t StoredSize = 0;
    bool StoredKnown = true;

    void Count(const TEntryInfo& info) {
        if (info.Deleted) {
            ++Deleted;
            return;
        }
        ++Entries;
        Size += info.Size;
        StoredSize += info.StoredSize.value_or(0);
        StoredKnown &= info.StoredSize.has_value();
    }
};

void PrintHeader() {
    std::printf("%10s %10s  %-8s %-4s  %-19s  %s\n", "size", "stored", "method", "crc", "time", "name");
}

void PrintTotals(const TTotals& totals) {
    std::string stored = "?", share = "-";
    if (totals.StoredKnown) stored = std::to_string(totals.StoredSize);
    if (totals.StoredKnown && totals.Size > 0) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.1f%%", 100.0 * static_cast<double>(totals.StoredSize) /
                                                             static_cast<double>(totals.Size));
        share = percent;
    }
    std::string count = std::to_string(totals.Entries) + (totals.Entries == 1 ? " entry" : " entries");
    if (totals.Deleted > 0) count += " (" + std::to_string(totals.Deleted) + " deleted)";
    std::printf("%10" PRId64 " %10s  %-34s  %s\n", totals.Size, stored.c_str(), share.c_str(), count.c_str());
}

void PrintLine(const TEntryInfo& info) {
    if (info.Deleted) {
        std::printf("%10s %10s  %-8s %-4s  %-19s  (deleted #%d)\n", "-", "-", "-", "-", "-", info.Index);
        return;
    }
    const std::string stored = info.StoredSize ? std::to_string(*info.StoredSize) : "?";
    char crc[8] = "?";
    if (info.Crc && info.HasCrc) std::snprintf(crc, sizeof crc, "%04x", static_cast<unsigned>(*info.Crc));
    if (info.Crc && !info.HasCrc) std::snprintf(crc, sizeof crc, "-");
    std::printf("%10d %10s  %-8s %-4s  %-19s  %s\n", info.Size, stored.c_str(), MethodName(info.Method).c_str(), crc,
                FormatLocalTime(info.FileTime).c_str(), DisplayName(info.Name).c_str());
}

nlohmann::json ToJson(const TEntryInfo& info) {
    return {
        {"index", info.Index},
        {"name", JsonName(info.Name)},
        {"deleted", info.Deleted},
        {"size", info.Size},
        {"stored_size", info.StoredSize ? nlohmann::json(*info.StoredSize) : nlohmann::json()},
        {"method", info.Method},
        {"crc", info.Crc ? nlohmann::json(*info.Crc) : nlohmann::json()},
        {"has_crc", info.HasCrc},
        {"filetime", info.FileTime},
        {"time", FormatUtcTime(info.FileTime)},
    };
}

}  // namespace

int RunList(const TOptions& options) {
    TVoPack pack(nullptr);
    OpenPackForReading(pack, options.Pack, cmNon);
    nlohmann::json records = nlohmann::json::array();
    TTotals totals;
    if (!options.Json) PrintHeader();
    for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
        const TEntryInfo info = DescribeEntry(pack, index);
        totals.Count(info);
        if (options.Json)
            records.push_back(ToJson(info));
        else if (!info.Deleted || options.All)
            PrintLine(info);
    }
    if (options.Json)
        std::printf("%s\n", records.dump(2).c_str());
    else
        PrintTotals(totals);
    return kExitSuccess;
}

}  // namespace vorlane::vopack
