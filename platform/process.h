// Starting another program.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

// Starts the program at path with the given arguments (argv[1] onwards; argv[0]
// is the path). No shell is involved: nothing is split on spaces, quoted or
// expanded, and path is not looked up in PATH. The new process inherits this
// one's environment, current directory and open descriptors that are not
// close-on-exec. It is not waited for; it is reaped when it ends, so it never
// stays behind as a zombie. True when the program was started; false when it
// could not be (missing, not executable, out of resources). Never throws.
bool StartProcess(const std::string& path, const std::vector<std::string>& arguments);

// As StartProcess, with two differences: a program without a "/" is looked
// up in PATH (as a shell looks up a command; one with a "/" is taken as
// given), and the program's environment is this one's with each
// "NAME=value" of environment added or put in place of the variable of that
// name. False also for an entry of environment without "=".
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment);

// Ends this process at once, as an outside kill would (no handlers, no
// flushing, no destructors): for tests that must see what a crash leaves.
[[noreturn]] void KillThisProcess();

}  // namespace vorlane
