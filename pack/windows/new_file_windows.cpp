// CreateNewFile on Windows: CREATE_NEW fails when anything has the name,
// including a link (which is not followed), so the file made is always new.
// The stream class opens by name, so the file is opened once more while the
// creating handle stays open, and the two are compared by volume and file
// index.
#include "platform/windows/win32.h"

#include <exception>

#include "pack/new_file.h"
#include "platform/file_stream.h"

namespace vorlane {

namespace {

bool IsSameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return ::GetFileInformationByHandle(a, &ia) && ::GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace

TNewFile CreateNewFile(const std::string& path) {
    const std::wstring wide = win32::WidePath(path);
    // No read or write access on this handle: the stream's own open may then
    // deny writes to others.
    const HANDLE created = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
        return {taken ? TNewFileOutcome::NameTaken : TNewFileOutcome::Failed, nullptr};
    }
    TNewFile result;
    try {
        auto stream = std::make_unique<TFileStream>(path, fmOpenReadWrite | fmShareDenyWrite);
        if (IsSameFile(created, reinterpret_cast<HANDLE>(stream->Handle())))
            result = {TNewFileOutcome::Created, std::move(stream)};
    } catch (const std::exception&) {
        result = {};
    }
    if (result.Outcome != TNewFileOutcome::Created) {
        // Remove the name while it is still the file made here: deleting
        // through the creating handle cannot hit anything swapped in.
        FILE_DISPOSITION_INFO disposition{TRUE};
        ::SetFileInformationByHandle(created, FileDispositionInfo, &disposition, sizeof disposition);
    }
    ::CloseHandle(created);
    return result;
}

void RemoveFile(const std::string& path) { ::DeleteFileW(win32::WidePath(path).c_str()); }

}  // namespace vorlane
