// The desktop launcher on Linux: an opener program started with posix_spawnp.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/path_text.h"
#include "util/file_exec.h"

namespace vorlane {

namespace {

// Why file cannot be opened, or erStarted when it is there to open.
int CheckFile(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) return erStarted;
    switch (errno) {
    case ENOENT: return erFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return erPathNotFound;
    case EACCES: return erAccessDenied;
    default: return erFailed;
    }
}

int SpawnErrorResult(int error) {
    switch (error) {
    case ENOMEM:
    case EAGAIN: return erOutOfResources;
    case ENOENT: return erNoAssoc;
    default: return erFailed;
    }
}

// The opener is not waited for, but its exit status must be collected so it
// does not linger as a zombie.
void ReapInBackground(pid_t child) {
    try {
        std::thread([child] {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the opener runs all the same and is collected
        // when this process ends.
    }
}

// posix_spawn_file_actions_t with its destroy on every path.
class TSpawnActions {
public:
    TSpawnActions() { ::posix_spawn_file_actions_init(&FActions); }
    ~TSpawnActions() { ::posix_spawn_file_actions_destroy(&FActions); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &FActions; }

private:
    posix_spawn_file_actions_t FActions;
};

}  // namespace

int OpenWithProgram(const std::string& program, const std::string& file, const std::string& directory) {
    if (!IsPathText(program) || !IsPathText(file) || !IsPathText(directory)) return erPathNotFound;
    if (!directory.empty() && !DirectoryIsExist(directory)) return erPathNotFound;
    if (const int checked = CheckFile(file); checked != erStarted) return checked;

    // Absolute, so the name still holds in the new working directory and can
    // never be taken for an option of the opener.
    std::error_code error;
    std::string target = std::filesystem::absolute(file, error).string();
    if (error) return erFailed;

    TSpawnActions actions;
    if (!directory.empty()) {
        if (const int failed = ::posix_spawn_file_actions_addchdir_np(actions.Get(), directory.c_str())) {
            return SpawnErrorResult(failed);
        }
    }
    std::string programArgument = program;
    char* const argv[] = {programArgument.data(), target.data(), nullptr};
    pid_t child = 0;
    if (const int failed = ::posix_spawnp(&child, program.c_str(), actions.Get(), nullptr, argv, environ)) {
        return SpawnErrorResult(failed);
    }
    ReapInBackground(child);
    return erStarted;
}

int OpenWithDesktop(const std::string& file, const std::string& directory) {
    return OpenWithProgram("xdg-open", file, directory);
}

}  // namespace vorlane
