#include <algorithm>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/path_text.h"
#include "platform/process.h"

extern char** environ;

namespace vorlane {

namespace {

// name=value entries of base, each replaced by the entry of changes with the
// same name, then the changes for names base does not hold.
std::vector<std::string> MergedEnvironment(char** base, const std::vector<std::string>& changes) {
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> merged;
    for (char** entry = base; *entry; ++entry) {
        const std::string_view name = nameOf(*entry);
        if (std::ranges::none_of(changes, [&](const std::string& change) { return nameOf(change) == name; }))
            merged.emplace_back(*entry);
    }
    merged.insert(merged.end(), changes.begin(), changes.end());
    return merged;
}

// Pointers to the strings, then the null that ends the list.
std::vector<char*> PointerList(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Starts program with argv[1..] = arguments and the environment given
// (null: this one's); it is never waited for but always reaped.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments, char** environment, bool searchPath) {
    // An argument cut short at a NUL would reach the program as other text.
    if (!IsPathText(program) || !std::ranges::all_of(arguments, IsPathText)) return false;
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = PointerList(argvText);

    pid_t pid = 0;
    // glibc reports a failed exec through the result, so a missing program
    // is a false here.
    const auto spawn = searchPath ? ::posix_spawnp : ::posix_spawn;
    if (spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environment ? environment : environ) != 0)
        return false;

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

}  // namespace

// posix_spawn (not posix_spawnp): the path is used as given.
bool StartProcess(const std::string& path, const std::vector<std::string>& arguments) {
    return Spawn(path, arguments, nullptr, false);
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
    if (!std::ranges::all_of(environment, IsPathText) ||
        !std::ranges::all_of(environment, [](const std::string& entry) { return entry.find('=') != std::string::npos; }))
        return false;
    const std::vector<std::string> merged = MergedEnvironment(environ, environment);
    std::vector<char*> pointers = PointerList(merged);
    return Spawn(program, arguments, pointers.data(), true);  // posix_spawnp takes a path with "/" as given
}

void KillThisProcess() {
    ::raise(SIGKILL);
    ::_exit(137);  // not reached: SIGKILL cannot be caught or blocked
}

}  // namespace vorlane
