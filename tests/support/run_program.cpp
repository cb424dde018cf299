/*
 * Reads and writes whole files in binary mode through Utf8Path, for the scratch files RunProgram
 * uses.
 */
#include "tests/support/run_program.h"

#include <fstream>
#include <iterator>

#include "tests/temp_dir.h"

namespace vorlane::testing {

// A file that cannot be opened reads as empty.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, std::string_view bytes) {
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vorlane::testing
