/*
 * Runs a program with CreateProcessW and passes the standard handles through STARTUPINFOW. Input
 * comes from a scratch file or from an anonymous pipe the parent writes. Output and error go to
 * files that are read back once the child has exited. TInheritedHandle closes each handle when its
 * block ends, so the files are closed before they are read.
 */
#include "platform/windows/win32.h"

#include "tests/support/run_program.h"
#include "tests/temp_dir.h"

namespace vorlane::testing {

namespace {

// A handle the child inherits, closed when the object goes.
class TInheritedHandle {
public:
    explicit TInheritedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    ~TInheritedHandle() { Close(); }
    TInheritedHandle(const TInheritedHandle&) = delete;
    TInheritedHandle& operator=(const TInheritedHandle&) = delete;
    HANDLE Get() const { return FHandle; }
    HANDLE* Out() { return &FHandle; }
    void Close() {
        // Both INVALID_HANDLE_VALUE and null count as no handle, and Close may be called more than
        // once.
        if (FHandle != INVALID_HANDLE_VALUE && FHandle) ::CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE FHandle;
};

HANDLE OpenInherited(const std::string& path, DWORD access, DWORD disposition) {
    // bInheritHandle TRUE lets the child receive the handle, because CreateProcessW is called with
    // inheritance on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(win32::WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TToolRun RunProgram(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                    TInputKind inputKind, const std::string& outputPath) {
    const TTempDir io;
    const std::string in = io.Path("in"), err = io.Path("err");
    const std::string out = outputPath.empty() ? io.Path("out") : outputPath;
    WriteWhole(in, input);
    TToolRun run;
    {
        TInheritedHandle stdinRead, stdinWrite;
        if (inputKind == TInputKind::Pipe) {
            SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
            // Both ends are made inheritable, and then the write end is taken off, so the child
            // holds only the read end; were it also to hold the write end, its input would never
            // end.
            if (!::CreatePipe(stdinRead.Out(), stdinWrite.Out(), &inherit, 0)) return run;
            ::SetHandleInformation(stdinWrite.Get(), HANDLE_FLAG_INHERIT, 0);
        } else {
            *stdinRead.Out() = OpenInherited(in, GENERIC_READ, OPEN_EXISTING);
        }
        const TInheritedHandle stdoutFile(OpenInherited(out, GENERIC_WRITE, CREATE_ALWAYS));
        const TInheritedHandle stderrFile(OpenInherited(err, GENERIC_WRITE, CREATE_ALWAYS));

        std::vector<std::wstring> wide{win32::WidePath(program)};
        for (const std::string& arg : args) wide.push_back(win32::WidePath(arg));
        // The program's own path is the first argument on the line, quoted by the rules the child
        // uses to split it.
        std::wstring line = win32::QuoteCommandLine(wide);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = stdinRead.Get();
        startup.hStdOutput = stdoutFile.Get();
        startup.hStdError = stderrFile.Get();
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(wide[0].c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process)) {
            // Once the child has its copy of the read end, the parent's copy is closed.
            stdinRead.Close();
            // The program may stop reading early; its failure shows in its status.
            for (size_t done = 0; stdinWrite.Get() != INVALID_HANDLE_VALUE && done < input.size();) {
                DWORD n = 0;
                if (!::WriteFile(stdinWrite.Get(), input.data() + done, static_cast<DWORD>(input.size() - done), &n,
                                 nullptr) || n == 0)
                    break;
                done += n;
            }
            stdinWrite.Close();
            ::WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            // Status stays -1 if the process did not start or its exit code could not be read.
            if (::GetExitCodeProcess(process.hProcess, &code)) run.Status = static_cast<int>(code);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }
    // The block above has closed every handle, so the files hold all that the child wrote.
    if (outputPath.empty()) run.Out = ReadWhole(out);
    run.Err = ReadWhole(err);
    return run;
}

}  // namespace vorlane::testing
