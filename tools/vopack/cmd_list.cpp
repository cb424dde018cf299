// list: one line per entry, or one JSON array of every table record.
//
// Table line: size, stored size, method, CRC, local last-write time, name.
// "?" stands for a value that cannot be had (a record that cannot be opened,
// or one hidden by an earlier entry of the same name); "-" for no CRC.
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
    for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
        const TEntryInfo info = DescribeEntry(pack, index);
        if (options.Json)
            records.push_back(ToJson(info));
        else if (!info.Deleted || options.All)
            PrintLine(info);
    }
    if (options.Json) std::printf("%s\n", records.dump(2).c_str());
    return kExitSuccess;
}

}  // namespace vorlane::vopack
