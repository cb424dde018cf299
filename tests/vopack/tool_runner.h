// Runs the built vopack binary as a user would: arguments without a shell,
// standard input from a string, standard output and error captured.
#pragma once

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/temp_dir.h"

extern char** environ;

namespace vorlane::testing {

struct TToolRun {
    int Status = -1;  // exit status; -1 when the tool did not exit normally
    std::string Out;
    std::string Err;
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWhole(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// How standard input reaches the tool: a regular file (its size known in
// advance) or a pipe (read until it ends).
enum class TInputKind { File, Pipe };

// Standard output goes to a file read back into Out, or to outputPath when
// given (Out stays empty then).
inline TToolRun RunVopack(const std::vector<std::string>& args, std::string_view input = {},
                          TInputKind inputKind = TInputKind::File, const std::string& outputPath = {}) {
    const TTempDir io;
    const std::string in = io.Path("in"), err = io.Path("err");
    const std::string out = outputPath.empty() ? io.Path("out") : outputPath;
    WriteWhole(in, input);
    int pipeFds[2] = {-1, -1};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputKind == TInputKind::Pipe && ::pipe(pipeFds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argStrings{VOPACK_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    TToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, VOPACK_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
        if (pipeFds[1] >= 0) {
            // The tool may stop reading early; its failure shows in its status.
            std::signal(SIGPIPE, SIG_IGN);
            ::close(pipeFds[0]);
            for (size_t done = 0; done < input.size();) {
                const ssize_t n = ::write(pipeFds[1], input.data() + done, input.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::close(pipeFds[1]);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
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
