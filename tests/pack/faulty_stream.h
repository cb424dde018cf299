// A memory stream for tests that fails on purpose: reads after a set number
// of them raise EStreamError, and its size may be reported larger than it
// is, so that code which trusts sizes or read counts shows it.
#pragma once

#include <climits>
#include <cstdint>
#include <span>

#include "platform/exception.h"
#include "platform/memory_stream.h"

namespace vorlane::testing {

class TFaultyStream : public TMemoryStream {
public:
    explicit TFaultyStream(std::span<const uint8_t> bytes) {
        Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        Seek(0, soBeginning);
    }

    // Reads that succeed before every further read raises.
    int ReadsBeforeFailure = INT_MAX;
    // Added to the size the stream reports.
    int64_t ExtraReportedSize = 0;

    int64_t Read(void* buffer, int64_t count) override {
        if (ReadsBeforeFailure-- <= 0) throw EStreamError("injected read error");
        return TMemoryStream::Read(buffer, count);
    }
    int64_t GetSize() override { return TMemoryStream::GetSize() + ExtraReportedSize; }
};

}  // namespace vorlane::testing
