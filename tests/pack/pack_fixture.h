// What the pack tests share: files and streams made from bytes, and a peer
// that changes a pack's in-memory state the way the entry-changing
// operations do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pack/vopack.h"
#include "platform/memory_stream.h"

namespace vorlane {

class TVoPackTestPeer {
public:
    // Marks the pack changed, as every changing operation does.
    static void MarkChanged(TVoPack& pack) { pack.FModified = true; }
    // Blanks an entry's name, as deleting it does.
    static void Delete(TVoPack& pack, int32_t index) { pack.BlankEntry(index); }
    static const TVoPackHeader& Header(const TVoPack& pack) { return pack.FHeader; }
};

namespace testing {

inline std::unique_ptr<TMemoryStream> StreamOf(std::span<const uint8_t> bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->Seek(0, soBeginning);
    return stream;
}

inline void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing
}  // namespace vorlane
