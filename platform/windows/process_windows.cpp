// StartProcess over CreateProcessW. Windows hands a program one command line,
// not a vector: the arguments are quoted (win32::QuoteCommandLine) so that
// the program's runtime splits it back into exactly the arguments given.
#include "platform/windows/win32.h"

#include "platform/process.h"

namespace vorlane {

bool StartProcess(const std::string& path, const std::vector<std::string>& arguments) {
    const std::optional<std::wstring> program = win32::Widen(path);
    if (!program || program->empty()) return false;
    std::vector<std::wstring> all{*program};
    for (const std::string& argument : arguments) {
        const std::optional<std::wstring> wide = win32::Widen(argument);
        if (!wide) return false;
        all.push_back(*wide);
    }
    std::wstring line = win32::QuoteCommandLine(all);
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

// Only a Wine prefix's setup is started through a program looked up in PATH
// with a changed environment, and Windows programs are given no prefix.
bool StartProgram(const std::string& /*program*/, const std::vector<std::string>& /*arguments*/,
                  const std::vector<std::string>& /*environment*/) {
    return false;
}

void KillThisProcess() {
    // As an outside kill: no handlers, no flushing, no destructors.
    ::TerminateProcess(::GetCurrentProcess(), 137);
    ::ExitProcess(137);  // not reached: termination of this process does not return
}

}  // namespace vorlane
