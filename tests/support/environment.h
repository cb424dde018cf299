// Environment variables set for a test and restored after it, the same on
// Linux and under Windows (where the C runtime and the process keep separate
// copies: both are set).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vorlane::testing_support {

// The variable TempDirectory() follows: TMPDIR on Linux, TMP on Windows.
#ifdef _WIN32
constexpr const char* kTempDirectoryVariable = "TMP";
#else
constexpr const char* kTempDirectoryVariable = "TMPDIR";
#endif

// Sets name to value, or removes it for nullopt.
inline void SetEnvironmentValue(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
    ::SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
#else
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
#endif
}

class TScopedEnvironment {
public:
    TScopedEnvironment(std::string name, const std::optional<std::string>& value) : FName(std::move(name)) {
        if (const char* old = std::getenv(FName.c_str())) FOld = old;
        SetEnvironmentValue(FName, value);
    }
    ~TScopedEnvironment() { SetEnvironmentValue(FName, FOld); }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

}  // namespace vorlane::testing_support
