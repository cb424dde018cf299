// Named RCDATA resources carried inside the executable, and a read-only
// stream over one.
//
// A program gets its resources at build time with the CMake function
// vorlane_add_resource(target NAME file) (platform/CMakeLists.txt): the
// file's bytes are linked into the executable under NAME. Names are compared
// without regard to the case of ASCII letters, as resource names are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/exception.h"
#include "platform/stream.h"

namespace vorlane {

// The resource layer's not-found error: "Resource NAME not found".
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// The bytes of the resource NAME, valid for the life of the program. Throws
// EResNotFound when the executable carries no resource of that name.
std::span<const uint8_t> FindResourceData(std::string_view name);

// A read-only TStream over a resource. Read and Seek work as on any stream
// (a seek beyond the end is allowed; reads there return 0). Write and SetSize
// throw EStreamError ("Can't write to a read-only resource stream").
class TResourceStream : public TStream {
public:
    // Throws EResNotFound when there is no resource of that name.
    explicit TResourceStream(std::string_view name);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    void SetSize(int64_t newSize) override;
    int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }

private:
    std::span<const uint8_t> FData;
    int64_t FPosition = 0;
};

}  // namespace vorlane
