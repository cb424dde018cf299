// The game's Setup.exe as the Windows end-to-end tests see it: it writes the
// command line it was started with, exactly as the system handed it over
// (GetCommandLineW), as UTF-8 to the file named by TARVOLEN_SETUP_LOG, else
// to setup-ran.txt beside itself, and ends. The text appears all at once:
// written to a temporary name first and moved into place.
#include <windows.h>

#include <string>

namespace {

std::wstring LogPath() {
    wchar_t buffer[MAX_PATH * 2];
    const DWORD length = ::GetEnvironmentVariableW(L"TARVOLEN_SETUP_LOG", buffer, MAX_PATH * 2);
    if (length > 0 && length < MAX_PATH * 2) return std::wstring(buffer, length);
    std::wstring self(buffer, ::GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2));
    return self.substr(0, self.find_last_of(L'\\') + 1) + L"setup-ran.txt";
}

}  // namespace

int wmain() {
    const wchar_t* line = ::GetCommandLineW();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
    text += '\n';

    const std::wstring path = LogPath();
    const std::wstring temporary = path + L".part";
    HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!wrote || written != text.size()) return 1;
    return ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
