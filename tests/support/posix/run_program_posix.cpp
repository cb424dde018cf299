/*
 * Runs a program with posix_spawn. Its standard input comes from a scratch file or from a pipe the
 * parent fills, and its output and error go to files in a temporary directory. Those files are
 * read back after the child has exited.
 */
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_program.h"
#include "tests/temp_dir.h"

extern char** environ;

namespace vorlane::testing {

TToolRun RunProgram(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                    TInputKind inputKind, const std::string& outputPath) {
    const TTempDir io;
    const std::string in = io.Path("in"), err = io.Path("err");
    const std::string out = outputPath.empty() ? io.Path("out") : outputPath;
    WriteWhole(in, input);
    // The pipe ends stay at -1 unless a pipe is made; later, pipeFds[1] >= 0 tells the parent it
    // must write the input and close both ends.
    int pipeFds[2] = {-1, -1};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // If pipe() fails, the child reads the scratch file instead, which holds the same input.
    if (inputKind == TInputKind::Pipe && ::pipe(pipeFds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        // In the child only descriptor 0 refers to the pipe, so it sees end of input once the
        // parent closes its write end.
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argStrings, which must stay alive until the spawn.
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    TToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        if (pipeFds[1] >= 0) {
            // The program may stop reading early; its failure shows in its status.
            std::signal(SIGPIPE, SIG_IGN);
            ::close(pipeFds[0]);
            for (size_t done = 0; done < input.size();) {
                const ssize_t n = ::write(pipeFds[1], input.data() + done, input.size() - done);
                // A short write resumes where it stopped; zero or an error ends the input early.
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::close(pipeFds[1]);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Status keeps its -1 if the spawn failed or the child was ended by a signal.
        if (WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    } else if (pipeFds[1] >= 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (outputPath.empty()) run.Out = ReadWhole(out);
    run.Err = ReadWhole(err);
    return run;
}

}  // namespace vorlane::testing
