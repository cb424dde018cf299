#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/path_text.h"
#include "platform/process.h"

extern char** environ;

namespace vorlane {

bool StartProcess(const std::string& path, const std::vector<std::string>& arguments) {
    // An argument cut short at a NUL would reach the program as other text.
    if (!IsPathText(path) || !std::ranges::all_of(arguments, IsPathText)) return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn (not posix_spawnp): the path is used as given. glibc reports
    // a failed exec through the result, so a missing program is a false here.
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;

    // The child is reaped by a detached thread that waits for that one pid.
    // Ignoring SIGCHLD instead would change waitpid for every other child of
    // the process, and a double fork would copy a process that may hold a
    // display connection; a waiter touches nothing but its own child. If this
    // process ends first, the child passes to init, which reaps it.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child is still running; it stays a zombie
        // until this process ends, which is the lesser harm than failing.
    }
    return true;
}

}  // namespace vorlane
