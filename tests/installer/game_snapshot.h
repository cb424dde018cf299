// Every file of a folder (hidden ones included) with its bytes, last-write
// time and mode (names UTF-8), for "left exactly as it was" and "all old or all new".
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/utf8_path.h"

namespace vorlane::testing {

struct TFileState {
    std::string Bytes;
    uint64_t Time = 0;
    unsigned Mode = 0;
    bool operator==(const TFileState&) const = default;
};
using TSnapshot = std::map<std::string, TFileState>;

inline TSnapshot Snapshot(const std::filesystem::path& dir) {
    TSnapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The permission bits on Linux; on Windows what the read-only
        // attribute makes of them.
        const auto mode = entry.symlink_status().permissions() & std::filesystem::perms::mask;
        files[Utf8String(entry.path().filename())] = {
            entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {}),
            GetFileLastWriteTime(Utf8String(entry.path())).value_or(0), static_cast<unsigned>(mode)};
    }
    return files;
}

}  // namespace vorlane::testing
