// VoFileExec: opens a file with the desktop's default application and tells
// the user, in Japanese, when that fails.
//
// The launch goes through a replaceable launcher (SetFileLauncher), by default
// OpenWithDesktop: ShellExecuteW "open" on Windows; on Linux
// OpenWithProgram("xdg-open", ...), the program started with an argument
// vector (no shell, no word splitting), not waited for.
#pragma once

#include <functional>
#include <string>

namespace vorlane {

// What a launch came to, numbered as the original platform's shell reports
// it: 32 and above means started, anything below names a failure.
enum TExecResult : int {
    erOutOfResources = 0,  // out of memory or resources
    erFailed = 1,          // a failure with no row of its own
    erFileNotFound = 2,
    erPathNotFound = 3,
    erAccessDenied = 5,
    erBadFormat = 11,  // invalid executable format
    erShare = 26,      // sharing violation
    erAssocIncomplete = 27,
    erDdeTimeout = 28,
    erDdeFail = 29,
    erDdeBusy = 30,
    erNoAssoc = 31,  // no application for the file
    erStarted = 32,
};

// Starts the opener for file with directory as working directory ("" keeps
// the caller's); returns a TExecResult value or any other int of the same
// meaning.
using TFileLauncher = std::function<int(const std::string& file, const std::string& directory)>;

// Opens name with the current launcher. An empty name does nothing. The
// working directory is the directory part of name: everything before its last
// separator ('/', and on Windows '\\' too), with that separator kept when it
// is the first character, follows another separator or a drive colon (so
// "/readme.txt" gives "/", "C:\\Data\\readme.txt" "C:\\Data" and
// "C:\\setup.exe" "C:\\"); "" for a name without one. Returns
// nothing: when the launcher reports a value below 32 it shows
// Application().MessageBox(text, "エラー", MB_OK | MB_ICONERROR) with the text
// of that value, "不明なエラー" for a value without text of its own.
void VoFileExec(std::string name);

// Replaces the launcher VoFileExec uses and returns the previous one; an
// empty launcher restores the desktop's. For tests.
TFileLauncher SetFileLauncher(TFileLauncher launcher);

// The desktop's own launcher, the default: on Windows ShellExecuteW with the
// verb "open" and directory as working directory (its result as it is); on
// Linux OpenWithProgram("xdg-open", file, directory).
int OpenWithDesktop(const std::string& file, const std::string& directory);

#ifndef _WIN32
// The Linux launcher: program (looked up in PATH) started as
// "program <absolute file name>" with posix_spawnp, in directory when that is
// not empty; the child is reaped in the background, never waited for.
// Before starting it: a directory that does not exist gives erPathNotFound,
// a file that does not exist erFileNotFound (erPathNotFound when a part of its
// path is not a directory, erAccessDenied when it cannot be reached). A
// program that cannot be found gives erNoAssoc, a lack of memory or processes
// erOutOfResources, anything else erFailed. erStarted when the program runs.
int OpenWithProgram(const std::string& program, const std::string& file, const std::string& directory);
#endif

}  // namespace vorlane
