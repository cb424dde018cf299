// Runs a built program as a user would: arguments without a shell, standard
// input from a string (a regular file or a pipe), standard output and error
// captured. posix_spawn on Linux, CreateProcessW with redirected handles on
// Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane::testing {

struct TToolRun {
    int Status = -1;  // exit status; -1 when the program did not exit normally
    std::string Out;
    std::string Err;
};

// How standard input reaches the program: a regular file (its size known in
// advance) or a pipe (read until it ends).
enum class TInputKind { File, Pipe };

// Standard output goes to a file read back into Out, or to outputPath when
// given (Out stays empty then).
TToolRun RunProgram(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                    TInputKind inputKind, const std::string& outputPath = {});

std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, std::string_view bytes);

}  // namespace vorlane::testing
