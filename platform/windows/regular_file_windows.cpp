// ReadRegularFile over CreateFileW: only a disk file is read (GetFileType),
// so a named pipe or a console device can neither block the reader nor feed
// it without end.
#include "platform/windows/win32.h"

#include "platform/regular_file.h"

namespace vorlane {

namespace {

class THandle {
public:
    explicit THandle(HANDLE handle) : FHandle(handle) {}
    ~THandle() {
        if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& name, size_t maxSize) {
    // WidePath gives "" for text with a NUL, which CreateFileW refuses.
    const THandle file(::CreateFileW(win32::WidePath(name).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE || ::GetFileType(file.Get()) != FILE_TYPE_DISK) return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) > maxSize) return std::nullopt;
    return ReadToEnd(static_cast<size_t>(size.QuadPart), maxSize, [&file](uint8_t* buffer, size_t room) -> int64_t {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, static_cast<DWORD>(room), &got, nullptr)) return -1;
        return got;
    });
}

}  // namespace vorlane
