#include <algorithm>
#include <string>

#include "platform/resource.h"
#include "platform/resource_table.h"

// Defined by the linker when at least one resource was linked in; weak so that
// a program without resources links and simply has none.
extern "C" {
extern const vorlane::TResourceRecord __start_vorlane_resources[] __attribute__((weak));
extern const vorlane::TResourceRecord __stop_vorlane_resources[] __attribute__((weak));
}

namespace vorlane {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameResourceName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::span<const uint8_t> FindResourceData(std::string_view name) {
    if (__start_vorlane_resources && __stop_vorlane_resources) {
        for (const TResourceRecord* r = __start_vorlane_resources; r != __stop_vorlane_resources; ++r)
            if (SameResourceName(r->Name, name)) return {r->Begin, r->End};
    }
    throw EResNotFound("Resource " + std::string(name) + " not found");
}

}  // namespace vorlane
