// Runs the built vopack binary as a user would (tests/support/run_program.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"

namespace vorlane::testing {

// Standard output goes to a file read back into Out, or to outputPath when
// given (Out stays empty then).
inline TToolRun RunVopack(const std::vector<std::string>& args, std::string_view input = {},
                          TInputKind inputKind = TInputKind::File, const std::string& outputPath = {}) {
    return RunProgram(VOPACK_BINARY, args, input, inputKind, outputPath);
}

}  // namespace vorlane::testing
