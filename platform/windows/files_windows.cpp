// Files on Windows: attributes, FILETIME last-write times taken and set as
// they are (the stored value is the file system's own unit, no conversion),
// and the temporary directory.
#include "platform/windows/win32.h"

#include <io.h>

#include "platform/files.h"

namespace vorlane {

namespace {

std::optional<DWORD> Attributes(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const DWORD attributes = ::GetFileAttributesW(win32::WidePath(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return attributes;
}

FILETIME ToFileTime(uint64_t fileTime) {
    return {static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
}

bool SetLastWriteTime(HANDLE file, uint64_t fileTime) {
    const FILETIME time = ToFileTime(fileTime);
    return ::SetFileTime(file, nullptr, &time, &time) != 0;
}

}  // namespace

bool FileIsExist(const std::string& name) {
    // No "insert a disk" box for an empty drive and no alignment faults:
    // SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, the caller's mode
    // restored on every path. The attribute test takes any length and any
    // character (a test by opening would stop at 128 characters and at the
    // ANSI code page).
    const UINT previous = ::SetErrorMode(0x8001);
    const auto attributes = Attributes(name);
    ::SetErrorMode(previous);
    return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryIsExist(const std::string& name) {
    const auto attributes = Attributes(name);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileIsReadOnly(const std::string& name) {
    const auto attributes = Attributes(name);
    return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY) && (*attributes & FILE_ATTRIBUTE_READONLY);
}

std::optional<uint64_t> GetFileLastWriteTime(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (name.empty() || !::GetFileAttributesExW(win32::WidePath(name).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetFileLastWriteTime(const std::string& name, uint64_t fileTime) {
    if (name.empty()) return false;
    // FILE_FLAG_BACKUP_SEMANTICS lets the same call set a directory's time.
    const HANDLE file = ::CreateFileW(win32::WidePath(name).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool set = SetLastWriteTime(file, fileTime);
    ::CloseHandle(file);
    return set;
}

bool SetFileLastWriteTime(int fd, uint64_t fileTime) {
    const intptr_t handle = ::_get_osfhandle(fd);
    return handle != -1 && SetLastWriteTime(reinterpret_cast<HANDLE>(handle), fileTime);
}

bool BreakDownTime(int64_t seconds, bool utc, std::tm& parts) {
    if (!utc) {
        // The C runtime's local time follows TZ as on Linux; it stops at 1970.
        const auto time = static_cast<__time64_t>(seconds);
        return ::_localtime64_s(&parts, &time) == 0;
    }
    // UTC from 1601 onwards, where every FILETIME lies.
    const FILETIME fileTime = ToFileTime(PosixToFileTime({seconds, 0}));
    SYSTEMTIME system{};
    if (seconds < -static_cast<int64_t>(kFileTimeUnixEpoch / 10000000) || !::FileTimeToSystemTime(&fileTime, &system))
        return false;
    parts = {};
    parts.tm_year = system.wYear - 1900;
    parts.tm_mon = system.wMonth - 1;
    parts.tm_mday = system.wDay;
    parts.tm_hour = system.wHour;
    parts.tm_min = system.wMinute;
    parts.tm_sec = system.wSecond;
    parts.tm_wday = system.wDayOfWeek;
    return true;
}

std::string TempDirectory() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    std::string result = length > 0 && length <= MAX_PATH ? win32::Narrow({buffer, length}).value_or("") : "";
    if (result.empty()) result = ".\\";
    if (result.back() != '\\' && result.back() != '/') result += '\\';
    return result;
}

}  // namespace vorlane
