// StartProcess over CreateProcessW. Windows hands a program one command line,
// not a vector: each argument is quoted so that the C runtime's parser (and
// CommandLineToArgvW) splits it back into exactly the arguments given.
#include "platform/windows/win32.h"

#include "platform/process.h"

namespace vorlane {

namespace {

// The quoting rule of the C runtime's argument parser: backslashes are
// literal except before a '"', where 2n of them stand for n and 2n+1 for n
// and a literal '"'.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

}  // namespace

bool StartProcess(const std::string& path, const std::vector<std::string>& arguments) {
    const std::optional<std::wstring> program = win32::Widen(path);
    if (!program || program->empty()) return false;
    std::wstring line;
    AppendQuoted(line, *program);
    for (const std::string& argument : arguments) {
        const std::optional<std::wstring> wide = win32::Widen(argument);
        if (!wide) return false;
        line += L' ';
        AppendQuoted(line, *wide);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program is named in full as the first parameter, so no search path
    // is used; the handles are closed at once, the process is not waited for.
    if (!::CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace vorlane
