/*
 * Maps Windows paths onto a Wine prefix and checks whether a wineserver for that prefix is
 * running. MapWindowsPath walks prefix/dosdevices/<drive>: and resolves each component first
 * exactly, then through a directory scan with WineNamesMatch. WineNamesMatch decodes both names as
 * UTF-8 with NextCodePoint and compares them after FoldLetter. WineServerRuns finds the server's
 * lock file from the prefix's device and inode numbers and asks whether anyone holds a lock on it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/path_text.h"
#include "platform/regular_file.h"
#include "platform/wine_prefix.h"

namespace vorlane {

namespace {

// Bounds the read of the prefix's "wineserver" file, which holds a folder name under /tmp.
constexpr size_t kMaxServerNameLength = 255;

// One code point of UTF-8 at text[at], advancing at; nullopt when not UTF-8.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
    // Callers call this only while at is below text.size(), so text[at] is valid.
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
    // 11110xxx is 4. A stray continuation byte or an invalid lead gives 0.
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || length > text.size() - at) return std::nullopt;
    // 0x7F >> length keeps the lead's payload bits. Example: "é" is C3 A9, so 0xC3 & 0x1F = 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        // Every byte after the lead must have the form 10xxxxxx.
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    at += length;
    return cp;
}

// The lowercase of an uppercase letter of the scripts WineNamesMatch folds.
char32_t FoldLetter(char32_t c) {
    // The ranges are ASCII, Latin-1 capitals without the multiplication sign, Greek capitals
    // without the unassigned code point, Cyrillic А..Я, and fullwidth Latin capitals. Each has its
    // lowercase 0x20 higher. Example: 'À' (0xC0) becomes 0xE0.
    const bool upper = (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
                       (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
                       (c >= 0xFF21 && c <= 0xFF3A);
    if (upper) return c + 0x20;
    // These Cyrillic capitals have their lowercase 0x50 higher, at 0x450..0x45F.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Cyrillic Ѐ..Џ
    return c;
}

// A directory's entry names, closed on every path out.
struct TDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::optional<std::string> FindEntryWithoutCase(const std::string& folder, std::string_view name) {
    // unique_ptr with TDirCloser calls closedir on every return, including the early match.
    const std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return std::nullopt;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate = entry->d_name;
        // Returns the first match in readdir order, which the file system decides.
        if (candidate != "." && candidate != ".." && WineNamesMatch(candidate, name)) return std::string(candidate);
    }
    return std::nullopt;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The components of the part after "X:", with "." and ".." resolved.
std::vector<std::string_view> Components(std::string_view rest) {
    std::vector<std::string_view> parts;
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    return parts;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Identical bytes match at once, so equal names match even when they are not valid UTF-8.
bool WineNamesMatch(std::string_view a, std::string_view b) {
    if (a == b) return true;
    size_t i = 0, k = 0;
    while (i < a.size() && k < b.size()) {
        const auto x = NextCodePoint(a, i);
        const auto y = NextCodePoint(b, k);
        // Any invalid UTF-8 on either side makes the names differ.
        if (!x || !y || FoldLetter(*x) != FoldLetter(*y)) return false;
    }
    // Both names must be used up: "ab" does not match "abc".
    return i == a.size() && k == b.size();
}

std::optional<std::string> MapWindowsPath(const std::string& prefix, std::string_view windowsPath) {
    if (!IsPathText(prefix) || !IsPathText(windowsPath)) return std::nullopt;
    if (windowsPath.size() < 2 || !IsAsciiLetter(windowsPath[0]) || windowsPath[1] != ':') return std::nullopt;
    // "C:" alone maps to the drive's root, while a relative form such as "C:foo" is rejected.
    if (windowsPath.size() > 2 && windowsPath[2] != '\\' && windowsPath[2] != '/') return std::nullopt;
    // Setting bit 0x20 lowercases an ASCII letter: 'C' becomes 'c'.
    const char drive = static_cast<char>(windowsPath[0] | 0x20);  // Wine names its links in lowercase
    std::string path = prefix + "/dosdevices/" + drive + ":";
    // A drive without a link in dosdevices maps to nothing.
    if (!Exists(path)) return std::nullopt;
    for (const std::string_view component : Components(windowsPath.substr(2))) {
        std::string exact = path + "/" + std::string(component);
        // The exact name is tried first, so the directory is scanned only when the case differs.
        if (Exists(exact)) {
            path = std::move(exact);
            continue;
        }
        const std::optional<std::string> found = FindEntryWithoutCase(path, component);
        if (!found) return std::nullopt;
        path += "/" + *found;
    }
    return path;
}

bool WineServerRuns(const std::string& prefix) {
    struct stat st {};
    if (!IsPathText(prefix) || ::stat(prefix.c_str(), &st) != 0) return false;
    // The default base folder, /tmp/.wine-<uid>, is used when the prefix names none.
    std::string base = "/tmp/.wine-" + std::to_string(::getuid());
    if (const auto named = ReadRegularFile(prefix + "/wineserver", kMaxServerNameLength)) {
        std::string name(named->begin(), named->end());
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        if (!name.empty() && name.find('/') == std::string::npos && IsPathText(name)) base = "/tmp/" + name;
    }
    char folder[64];
    // The server's folder is named from the prefix's device and inode numbers in hexadecimal.
    // Example: device 0x803 and inode 0x1a2b give "/server-803-1a2b/lock".
    std::snprintf(folder, sizeof folder, "/server-%llx-%llx/lock", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const int fd = ::open((base + folder).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Zeroed l_start and l_len cover the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_GETLK sets l_type to F_UNLCK when nothing would block a write lock. Any other value means
    // another process holds a lock, taken here as the server running.
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace vorlane
