// Resources of the executable: RCDATA (type 10) found by name with
// FindResourceW, which compares names without regard to case, as the
// resource compiler stores them in capitals.
#include "platform/windows/win32.h"

#include "platform/resource.h"

namespace vorlane {

std::span<const uint8_t> FindResourceData(std::string_view name) {
    const std::optional<std::wstring> wide = win32::Widen(name);
    HRSRC found = nullptr;
    if (wide && !wide->empty()) found = ::FindResourceW(nullptr, wide->c_str(), MAKEINTRESOURCEW(10));
    if (!found) throw EResNotFound("Resource " + std::string(name) + " not found");
    const DWORD size = ::SizeofResource(nullptr, found);
    // An empty resource has no data to load (LoadResource gives null for it).
    if (size == 0) return {};
    const HGLOBAL loaded = ::LoadResource(nullptr, found);
    if (!loaded) throw EResNotFound("Resource " + std::string(name) + " not found");
    // A resource lives as long as the module: nothing is to be freed.
    return {static_cast<const uint8_t*>(::LockResource(loaded)), size};
}

}  // namespace vorlane
