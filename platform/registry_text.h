// What the two registry text parsers share: the export-file parser
// (registry_parser.cpp) and the Wine registry parser (wine_registry.cpp).
//
// Text encodings (UTF-8 checks, UTF-16LE to UTF-8), a cursor over one logical
// line whose failures name the line, lines joined at a trailing "\", and the
// typed hex values "hex(N):bb,bb,..." both formats write. Everything here reads
// only inside the text it is given and throws ERegistryFileError for
// malformed input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_parser.h"

namespace vorlane {

// Registry data types by number, as hex(N) spells them.
constexpr uint32_t kRegTypeString = 1;
constexpr uint32_t kRegTypeExpandString = 2;
constexpr uint32_t kRegTypeBinary = 3;
constexpr uint32_t kRegTypeDword = 4;
constexpr uint32_t kRegTypeMultiString = 7;

// Throws ERegistryFileError "<file>, line N: what".
[[noreturn]] void FailRegistryLine(size_t line, std::string_view what);

void AppendUtf8(std::string& out, uint32_t codePoint);
// UTF-16LE code units to UTF-8; nullopt for an odd byte count or a lone
// surrogate.
std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> bytes);
// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Blanks are spaces and tabs; Trim also drops a trailing CR.
bool IsBlank(char c);
std::string_view TrimLine(std::string_view line);
int HexDigitValue(char c);

// The file's lines, split at LF (each may keep a CR: see TrimLine).
std::vector<std::string_view> SplitLines(std::string_view text);
// The trimmed line lines[at] joined with the lines that follow while it
// ends in "\" (the "\" dropped, each next line trimmed); at moves to the last
// line used. Throws when the last line of the file asks to go on.
std::string JoinContinuedLines(const std::vector<std::string_view>& lines, size_t& at);

// A cursor over one logical line; every failure names the line.
class TLineCursor {
public:
    TLineCursor(std::string_view text, size_t line) : FText(text), FLine(line) {}

    [[noreturn]] void Fail(std::string_view what) const { FailRegistryLine(FLine, what); }
    size_t Line() const { return FLine; }
    bool AtEnd() const { return FText.empty(); }
    char Peek() const { return FText.empty() ? '\0' : FText.front(); }
    // The next character, consumed; fails at the end of the line.
    char Take(std::string_view whatIsMissing);
    bool Consume(char c);
    // Consumes prefix when the text starts with it, ASCII case ignored.
    bool ConsumeNoCase(std::string_view prefix);
    void Expect(char c, std::string_view what);
    void SkipBlanks();
    // Only blanks are left.
    void ExpectEnd();
    // 1 to maxDigits hex digits.
    uint32_t HexNumber(size_t maxDigits);
    // bb,bb,... (1 or 2 hex digits each) up to the end of the line; may be empty.
    std::vector<uint8_t> HexList();

private:
    std::string_view FText;
    size_t FLine;
};

// The value of hex(type):bytes. String types (1, 2) become rdString and
// rdExpandString, their text up to the first terminator, read as UTF-16LE when
// utf16 (else as UTF-8 bytes); type 4 of four bytes becomes rdInteger; type 3
// rdBinary; anything else rdUnknown with the bytes as written.
TRegistryValue TypedHexValue(uint32_t type, std::vector<uint8_t> bytes, bool utf16, const TLineCursor& cursor);

// The most hex digits of a number in a value: a dword, or a hex value's type.
constexpr size_t kMaxHexDigits = 8;

// A hex value after its "hex" tag, as both formats write it: "(type)" unless
// the type is binary, ":", then the byte list; made by TypedHexValue.
TRegistryValue HexValue(TLineCursor& cursor, bool utf16);

}  // namespace vorlane
