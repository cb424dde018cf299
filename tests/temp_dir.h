// A fresh directory under the temporary directory, removed with its contents
// when the test is done. Portable: the same on Linux and under Wine, where
// there is no mkdtemp. The name is claimed by create_directory, which fails
// when the name is taken, so two tests never share a directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/utf8_path.h"

namespace vorlane {

class TTempDir {
public:
    TTempDir() {
        std::random_device seed;
        std::mt19937_64 random(seed());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && FPath.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("vorlane-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) FPath = candidate;
        }
        if (FPath.empty()) std::abort();
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Root() const { return FPath; }
    // The UTF-8 path of name (UTF-8) in the directory.
    std::string Path(const std::string& name) const { return Utf8String(FPath / Utf8Path(name)); }

private:
    std::filesystem::path FPath;
};

}  // namespace vorlane
