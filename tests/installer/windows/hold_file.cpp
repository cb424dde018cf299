// Holds a file open the way a running game holds its data: readable by
// others, but neither writable nor deletable nor renamable (no
// FILE_SHARE_WRITE or FILE_SHARE_DELETE), until FILE.release appears (at
// most a minute). FILE.held appears once the file is open.
//   hold_file.exe FILE
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::wstring path = argv[1];
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    ::CloseHandle(::CreateFileW((path + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    for (int i = 0; i < 1200 && ::GetFileAttributesW((path + L".release").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        ::Sleep(50);
    ::CloseHandle(file);
    return 0;
}
