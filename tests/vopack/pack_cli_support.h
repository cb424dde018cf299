// Helpers for the tests that run vopack on packs: source files with chosen
// last-write times, the JSON listing parsed back, and a test-side rewriter
// that changes a pack's bytes or table and puts valid CRCs back.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pack/crc.h"
#include "pack/pack_format.h"
#include "platform/files.h"
#include "tests/temp_dir.h"
#include "tests/vopack/tool_runner.h"

namespace vorlane::testing {

// 2001-02-03 04:05:06.1234567 UTC: sub-second digits that must survive.
constexpr uint64_t kSampleTime = 0x01C08D967DC7DB87ULL;

inline std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Text every codec shrinks, longer than one Cocotte block when size says so.
inline std::string CompressibleText(size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) text += "line " + std::to_string(line % 97) + " of the pack\n";
    text.resize(size);
    return text;
}

// Writes bytes to path and gives it fileTime as last-write time.
inline void MakeFile(const std::string& path, std::string_view bytes, uint64_t fileTime = kSampleTime) {
    WriteWhole(path, bytes);
    ASSERT_TRUE(SetFileLastWriteTime(path, fileTime)) << path;
}

// `vopack list --json pack`, parsed; fails the test when the tool fails.
inline nlohmann::json ListJson(const std::string& pack) {
    const TToolRun run = RunVopack({"list", "--json", pack});
    EXPECT_EQ(run.Status, 0) << run.Err;
    if (run.Status != 0) return nlohmann::json::array();
    return nlohmann::json::parse(run.Out);
}

inline size_t CountFiles(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// A pack taken apart: header, data area and the table records.
struct TPackParts {
    TVoPackHeader Header;
    std::vector<uint8_t> Data;
    std::vector<TVoFileTable3> Table;
};

// Reads a version 0x0300/0x0301 pack, lets change edit its parts, and writes
// it back with DataSize, FileNum and the pack CRC made consistent again
// (entry CRCs are left as change leaves them).
inline void RewritePack(const std::string& path, const std::function<void(TPackParts&)>& change) {
    const std::string bytes = ReadWhole(path);
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    TPackParts parts;
    parts.Header = DecodeHeader(std::span<const uint8_t, kHeaderSize>(raw, kHeaderSize));
    parts.Data.assign(raw + kHeaderSize, raw + kHeaderSize + parts.Header.DataSize);
    parts.Table = DecodeTable(parts.Header.Version, std::span<const uint8_t>(raw + kHeaderSize + parts.Header.DataSize,
                                                                             parts.Header.FileNum * kRecordSize));
    change(parts);
    parts.Header.DataSize = static_cast<int32_t>(parts.Data.size());
    parts.Header.FileNum = static_cast<int32_t>(parts.Table.size());

    std::vector<uint8_t> out(kHeaderSize);
    EncodeHeader(parts.Header, std::span<uint8_t, kHeaderSize>(out.data(), kHeaderSize));
    out.insert(out.end(), parts.Data.begin(), parts.Data.end());
    const std::vector<uint8_t> table = EncodeTable(parts.Table);
    out.insert(out.end(), table.begin(), table.end());
    const uint16_t crc = TCrcCheck().Crc(out.data(), static_cast<int64_t>(out.size()));
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    WriteWhole(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

// The CRC a record's stored bytes should have.
inline uint16_t StoredCrc(const TPackParts& parts, const TVoFileTable3& record) {
    return TCrcCheck().Crc(parts.Data.data() + record.Offset, record.DSize);
}

}  // namespace vorlane::testing
