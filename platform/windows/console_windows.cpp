#include "platform/windows/win32.h"

#include <fcntl.h>
#include <io.h>

#include "platform/console.h"

namespace vorlane {

void SetUpStandardStreams() {
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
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
