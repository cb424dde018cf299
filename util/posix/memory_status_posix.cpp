// The system's memory figures on Linux.
//
// /proc/meminfo and /proc/self/status are text, one "Key:   value kB" line per
// figure; only the lines named below are read.
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "util/memory_figures.h"

namespace vorlane {

namespace {

constexpr uint64_t kBytesPerKib = 1024;

// The value of the line "key: <number> kB" of a /proc text file in bytes,
// or nullopt when the file or the line cannot be read.
std::optional<uint64_t> ReadKibField(const char* path, std::string_view key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view text = line;
        if (text.size() <= key.size() || !text.starts_with(key) || text[key.size()] != ':') continue;
        const std::string_view rest = text.substr(key.size() + 1);
        const size_t digits = rest.find_first_not_of(" \t");
        if (digits == std::string_view::npos) return std::nullopt;
        uint64_t kib = 0;
        const auto [end, error] = std::from_chars(rest.data() + digits, rest.data() + rest.size(), kib);
        if (error != std::errc{}) return std::nullopt;
        if (kib > std::numeric_limits<uint64_t>::max() / kBytesPerKib) return std::numeric_limits<uint64_t>::max();
        return kib * kBytesPerKib;
    }
    return std::nullopt;
}

}  // namespace

TMemoryStatus QuerySystemMemoryStatus() {
    TMemoryStatus status;
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) {
        status.TotalPhys = static_cast<uint64_t>(info.totalram) * info.mem_unit;
        // Free memory and buffers: the fallback for kernels without MemAvailable.
        status.AvailPhys = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
    }
    if (const auto available = ReadKibField("/proc/meminfo", "MemAvailable")) status.AvailPhys = *available;

    struct rlimit limit {};
    const bool limited = ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    status.TotalVirtual = limited ? static_cast<uint64_t>(limit.rlim_cur) : std::numeric_limits<uintptr_t>::max();
    const uint64_t used = ReadKibField("/proc/self/status", "VmSize").value_or(0);
    status.AvailVirtual = status.TotalVirtual > used ? status.TotalVirtual - used : 0;
    return status;
}

}  // namespace vorlane
