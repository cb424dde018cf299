// Every file of a folder (hidden ones included) with its bytes, last-write
// time and mode, for "left exactly as it was" and "all old or all new".
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>

#include "platform/files.h"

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
        const std::string path = entry.path().string();
        std::ifstream in(path, std::ios::binary);
        struct stat st {};
        ::lstat(path.c_str(), &st);
        files[entry.path().filename().string()] = {
            entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {}),
            GetFileLastWriteTime(path).value_or(0), static_cast<unsigned>(st.st_mode & 07777)};
    }
    return files;
}

}  // namespace vorlane::testing
