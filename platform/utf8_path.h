// std::filesystem paths from and to the library's UTF-8 strings. A narrow
// std::string given to std::filesystem is read in the ANSI code page on
// Windows, which mangles every name outside it; char8_t strings are UTF-8
// everywhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlane {

inline std::filesystem::path Utf8Path(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

inline std::string Utf8String(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace vorlane
