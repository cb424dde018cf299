// Reads a Wine registry file into a TRegistryHive.
//
// The file is 8-bit text, lines end in LF; blanks (spaces, tabs) are allowed
// around every line and around "=".
//
// | Line                          | Meaning                                                   |
// |-------------------------------|-----------------------------------------------------------|
// | WINE REGISTRY Version 2       | first line                                                |
// | empty, or ";" comment         | ignored                                                   |
// | #time=... #arch=... #class=.. | options of the file or of the key above; ignored          |
// | [Key\\Path] 1702300000        | a key; names separated by "\\" (a backslash escaped),     |
// |                               | relative to the hive's root; the number (a time) optional |
// | "Name"=DATA   or   @=DATA     | a value of the last key; @ is the key's default value     |
//
// | DATA                  | Type           | Notes                                             |
// |-----------------------|----------------|---------------------------------------------------|
// | "text"   str:"text"   | rdString       | up to the first NUL character                     |
// | str(2):"text"         | rdExpandString | up to the first NUL character                     |
// | str(7):"a\0b\0"       | rdUnknown      | the UTF-16LE code units as they stand             |
// | dword:XXXXXXXX        | rdInteger      | 1 to 8 hex digits                                 |
// | hex:bb,bb,...         | rdBinary       | bytes as 1 or 2 hex digits, may be empty          |
// | hex(N):bb,bb,...      | as N says      | N in hex; string types are UTF-16LE (registry_text.h TypedHexValue) |
//
// A hex list goes on over several lines: a line ending in "\" continues with
// the next. Names and quoted text carry UTF-16 code units: printable ASCII
// stands for itself, a byte above 0x7F for the code point of its value (as
// Wine reads it; Wine itself writes no such bytes), and these escapes each
// give one code unit:
//
// | Escape             | Code unit                                                   |
// |--------------------|-------------------------------------------------------------|
// | \a \b \t \n \v \f \r \e | the control character                                  |
// | \xH .. \xHHHH      | 1 to 4 hex digits (Wine writes 4 when a hex digit follows)  |
// | \O .. \OOO         | 1 to 3 octal digits                                         |
// | \c                 | any other character c itself: \\ \" \]                      |
//
// A reader must check: the header line; that every value follows a key; key
// paths within the registry's limits (registry_parser.h); escapes, hex digits
// and list separators; the closing quote or "]"; that nothing follows the
// data; names and string values that are valid UTF-16 (a string value that is
// not is kept as rdUnknown with its code units, so one odd value elsewhere
// does not hide the rest of the registry); a continuation before the end of
// the file.
#include "platform/wine_registry.h"

#include <algorithm>

#include "platform/registry_text.h"

namespace vorlane {

namespace {

constexpr size_t kMaxEscapeHexDigits = 4;
constexpr size_t kMaxEscapeOctalDigits = 3;

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The code unit of the escape after a "\"; the cursor stands behind the "\".
char16_t Escaped(TLineCursor& cursor) {
    const char c = cursor.Take("escape at the end of the line");
    switch (c) {
        case 'a': return u'\a';
        case 'b': return u'\b';
        case 't': return u'\t';
        case 'n': return u'\n';
        case 'v': return u'\v';
        case 'f': return u'\f';
        case 'r': return u'\r';
        case 'e': return 0x1B;
        case 'x': {
            char16_t unit = 0;
            for (size_t count = 0; count < kMaxEscapeHexDigits && HexDigitValue(cursor.Peek()) >= 0; ++count)
                unit = static_cast<char16_t>(unit << 4 | HexDigitValue(cursor.Take("")));
            return unit;  // "\x" without digits is a NUL, as Wine reads it
        }
        default:
            break;
    }
    if (!IsOctalDigit(c)) return static_cast<unsigned char>(c);
    char16_t unit = static_cast<char16_t>(c - '0');
    for (size_t count = 1; count < kMaxEscapeOctalDigits && IsOctalDigit(cursor.Peek()); ++count)
        unit = static_cast<char16_t>(unit << 3 | (cursor.Take("") - '0'));
    return unit;
}

// Code units up to the unescaped closing character, which is consumed.
std::u16string EscapedText(TLineCursor& cursor, char closing) {
    std::u16string units;
    for (;;) {
        const char c = cursor.Take("unterminated name or text");
        if (c == closing) return units;
        units += c == '\\' ? Escaped(cursor) : static_cast<char16_t>(static_cast<unsigned char>(c));
    }
}

std::vector<uint8_t> Utf16LeBytes(std::u16string_view units) {
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::optional<std::string> ToUtf8(std::u16string_view units) { return Utf16LeToUtf8(Utf16LeBytes(units)); }

// A name (of a key path or a value) as UTF-8; fails for invalid UTF-16.
std::string NameText(std::u16string_view units, const TLineCursor& cursor) {
    std::optional<std::string> text = ToUtf8(units);
    if (!text) cursor.Fail("broken UTF-16 in a name");
    return *text;
}

// The value of a quoted text of the given type; the cursor stands behind the
// opening quote.
TRegistryValue QuotedValue(TLineCursor& cursor, TRegDataType type) {
    std::u16string units = EscapedText(cursor, '"');
    if (type == rdUnknown) return TRegistryValue{rdUnknown, {}, 0, Utf16LeBytes(units)};
    units.erase(std::find(units.begin(), units.end(), u'\0'), units.end());
    if (std::optional<std::string> text = ToUtf8(units)) return TRegistryValue{type, std::move(*text), 0, {}};
    return TRegistryValue{rdUnknown, {}, 0, Utf16LeBytes(units)};
}

TRegistryValue ParseData(TLineCursor& cursor) {
    struct TStringForm { std::string_view Tag; TRegDataType Type; };
    static constexpr TStringForm kStringForms[] = {
        {"\"", rdString}, {"str:\"", rdString}, {"str(2):\"", rdExpandString}, {"str(7):\"", rdUnknown}};
    for (const TStringForm& form : kStringForms)
        if (cursor.ConsumeNoCase(form.Tag)) return QuotedValue(cursor, form.Type);
    if (cursor.ConsumeNoCase("dword:")) return TRegistryValue{rdInteger, {}, cursor.HexNumber(kMaxHexDigits), {}};
    if (cursor.ConsumeNoCase("hex")) return HexValue(cursor, true);
    cursor.Fail("unknown value data");
}

// "[Key\\Path] time": the key's full path below rootKey.
std::string KeyPath(TLineCursor& cursor, std::string_view rootKey) {
    cursor.Expect('[', "\"[\" expected");
    const std::string path = NameText(EscapedText(cursor, ']'), cursor);
    cursor.SkipBlanks();
    while (!cursor.AtEnd() && cursor.Peek() >= '0' && cursor.Peek() <= '9') cursor.Take("");
    cursor.ExpectEnd();
    return std::string(rootKey) + "\\" + path;
}

}  // namespace

TRegistryHive ParseWineRegistry(std::span<const uint8_t> bytes, std::string_view rootKey) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::vector<std::string_view> lines = SplitLines(text);
    if (TrimLine(lines[0]) != kWineRegistryHeader) FailRegistryLine(1, "not a Wine registry file (unknown first line)");

    TRegistryHive hive;
    TRegistryValues* key = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t lineNumber = i + 1;
        const std::string_view line = TrimLine(lines[i]);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            TLineCursor cursor(line, lineNumber);
            key = hive.AddKey(KeyPath(cursor, rootKey));
            if (!key) cursor.Fail("empty, too long or too deep key path");
            continue;
        }
        if (!key) FailRegistryLine(lineNumber, "value before the first key");
        const std::string logical = JoinContinuedLines(lines, i);
        TLineCursor cursor(logical, lineNumber);
        std::string name;
        if (!cursor.Consume('@')) {
            cursor.Expect('"', "a quoted name was expected");
            name = NameText(EscapedText(cursor, '"'), cursor);
        }
        cursor.SkipBlanks();
        cursor.Expect('=', "\"=\" expected after the value name");
        cursor.SkipBlanks();
        TRegistryValue value = ParseData(cursor);
        cursor.ExpectEnd();
        (*key)[TRegistryHive::FoldName(name)] = std::move(value);
    }
    return hive;
}

}  // namespace vorlane
