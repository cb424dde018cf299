// The desktop launcher on Windows: ShellExecuteW, whose result already uses
// the numbering of TExecResult (above 32: started).
#include "platform/windows/win32.h"

#include <shellapi.h>

#include "util/file_exec.h"

namespace vorlane {

int OpenWithDesktop(const std::string& file, const std::string& directory) {
    const std::optional<std::wstring> wideFile = win32::Widen(file);
    const std::optional<std::wstring> wideDirectory = win32::Widen(directory);
    if (!wideFile || !wideDirectory) return erFileNotFound;
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", wideFile->c_str(), nullptr,
                        wideDirectory->empty() ? nullptr : wideDirectory->c_str(), SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<intptr_t>(result));
}

}  // namespace vorlane
