// TReplaceFile over the wide Win32 calls. The temporary file is made with
// CREATE_NEW (a fresh name or nothing), written through its handle, and
// moved over the target with MoveFileExW, which replaces an existing file in
// one step (rename() would refuse). MOVEFILE_WRITE_THROUGH returns only once
// the move is on the disk, so there is no directory to flush afterwards.
#include "platform/windows/win32.h"

#include <random>

#include "platform/replace_file.h"

namespace vorlane {

namespace {

// The attributes a replacement keeps from the file it replaces; read-only is
// not among them (MoveFileExW refuses to replace a read-only file).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string LastErrorText() { return win32::SystemMessage(::GetLastError()); }

bool Move(const std::string& from, const std::string& to, DWORD flags, std::string* error) {
    const bool moved = ::MoveFileExW(win32::WidePath(from).c_str(), win32::WidePath(to).c_str(),
                                     MOVEFILE_REPLACE_EXISTING | flags) != 0;
    if (!moved && error) *error = LastErrorText();
    return moved;
}

// The temporary file at path, for reading and writing, sharing every kind of
// access with other opens.
HANDLE OpenTemp(const std::string& path, DWORD disposition, DWORD attributes) {
    return ::CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition, attributes,
                         nullptr);
}

// Six letters and digits, as the POSIX backend's mkstemp chooses them.
std::string RandomSuffix(std::mt19937& random) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

}  // namespace

struct TReplaceFile::TOpenFile {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    ~TOpenFile() {
        if (Handle != INVALID_HANDLE_VALUE) ::CloseHandle(Handle);
    }
};

std::string DirectoryOfPath(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return ".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

bool SyncDirectory(const std::string& /*directory: MOVEFILE_WRITE_THROUGH made the names durable*/) { return true; }

bool RenameDurably(const std::string& from, const std::string& to, std::string* error) {
    return Move(from, to, MOVEFILE_WRITE_THROUGH, error);
}

TReplaceFile::TReplaceFile(std::string target, std::string_view tempPrefix) : FTarget(std::move(target)) {
    const size_t separator = FTarget.find_last_of("/\\");
    const std::string base = separator == std::string::npos ? FTarget : FTarget.substr(separator + 1);
    const std::string prefix = tempPrefix.empty() ? "." + base + "-" : std::string(tempPrefix);
    const std::string stem = (separator == std::string::npos ? std::string() : FTarget.substr(0, separator + 1)) + prefix;
    const DWORD old = ::GetFileAttributesW(win32::WidePath(FTarget).c_str());
    const DWORD attributes =
        old == INVALID_FILE_ATTRIBUTES || (old & FILE_ATTRIBUTE_DIRECTORY) ? FILE_ATTRIBUTE_NORMAL
                                                                          : (old & kKeptAttributes) | FILE_ATTRIBUTE_NORMAL;
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem + RandomSuffix(random);
        const HANDLE handle = OpenTemp(candidate, CREATE_NEW, attributes);
        if (handle != INVALID_HANDLE_VALUE) {
            FTempPath = std::move(candidate);
            FFile = std::make_unique<TOpenFile>();
            FFile->Handle = handle;
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    Fail("cannot create a temporary file beside it");
}

TReplaceFile::~TReplaceFile() {
    FFile.reset();
    if (!FKept && !FTempPath.empty()) ::DeleteFileW(win32::WidePath(FTempPath).c_str());
}

bool TReplaceFile::Fail(std::string_view step) {
    if (FError.empty()) FError = std::string(step) + ": " + LastErrorText();
    return false;
}

bool TReplaceFile::WriteOut(const uint8_t* data, size_t count) {
    while (count > 0) {
        const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!::WriteFile(FFile->Handle, data, chunk, &written, nullptr)) return Fail("cannot write");
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return Fail("cannot write");
        }
        data += written;
        count -= written;
    }
    return true;
}

bool TReplaceFile::SetTempTime(uint64_t fileTime) {
    const FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    return ::SetFileTime(FFile->Handle, nullptr, nullptr, &time) != 0;
}

bool TReplaceFile::SyncTemp() { return ::FlushFileBuffers(FFile->Handle) != 0; }

bool TReplaceFile::CloseTemp() {
    const HANDLE handle = FFile->Handle;
    FFile->Handle = INVALID_HANDLE_VALUE;
    FFile.reset();
    return ::CloseHandle(handle) != 0;
}

bool TReplaceFile::ReopenTemp() {
    // FlushFileBuffers wants a handle that may write.
    const HANDLE handle = OpenTemp(FTempPath, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FFile = std::make_unique<TOpenFile>();
    FFile->Handle = handle;
    return true;
}

bool TReplaceFile::RenameTemp(std::string& reason) {
    return Move(FTempPath, FTarget, FFlushToDisk ? MOVEFILE_WRITE_THROUGH : 0, &reason);
}

}  // namespace vorlane
