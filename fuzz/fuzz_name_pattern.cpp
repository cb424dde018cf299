// Matches arbitrary patterns against arbitrary names (input: pattern, a zero
// byte, name): no input reads out of bounds, every name matches "*" and the
// pattern that escapes each of its characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/entry_name.h"
#include "tools/vopack/name_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view pattern = input.substr(0, split);
    const std::string_view name = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    (void)vorlane::vopack::TNamePattern(pattern).Matches(name);

    std::string escaped;
    for (size_t i = 0; i < name.size(); ++i) {
        escaped += '\\';
        escaped += name[i];
        if (vorlane::IsCp932LeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) escaped += name[++i];
    }
    if (!vorlane::vopack::TNamePattern(escaped).Matches(name)) std::abort();
    if (!vorlane::vopack::TNamePattern("*").Matches(name)) std::abort();
    return 0;
}
