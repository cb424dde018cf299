#include "platform/windows/win32.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/console.h"

namespace vorlane {

void SetUpStandardStreams() {
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

namespace {

bool IsUsable(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

bool ConnectStandardStreams() {
    if (IsUsable(STD_OUTPUT_HANDLE)) return true;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    // The C runtime set up its streams at start, without handles: they are
    // opened again on the console now attached.
    return std::freopen("CONOUT$", "w", stdout) && std::freopen("CONOUT$", "w", stderr) &&
           std::freopen("CONIN$", "r", stdin);
}

bool IsTerminal(int fd) { return ::_isatty(fd) != 0; }

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<size_t>(argc));
    // An argument that is not valid UTF-16 (an unpaired surrogate) becomes
    // "": it then names no file rather than some other file.
    for (int i = 0; i < argc; ++i) arguments.push_back(win32::Narrow(argv[i]).value_or(""));
    return arguments;
}

}  // namespace vorlane
