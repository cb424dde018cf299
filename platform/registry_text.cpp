/*
 * Implements the helpers both registry text parsers share: encoding conversion and checks,
 * splitting and joining lines, a cursor over one logical line, and typed hex values. A parser
 * splits the decoded text with SplitLines, joins a value's continued lines with
 * JoinContinuedLines, then walks the result with a TLineCursor. HexValue reads the "(type):" tag
 * and byte list, and TypedHexValue turns them into a TRegistryValue. Every failure goes through
 * FailRegistryLine, so a malformed line ends the parse with an ERegistryFileError that names it.
 */
#include "platform/registry_text.h"

#include <algorithm>

namespace vorlane {

namespace {

constexpr size_t kDwordSize = 4;

// The text of a hex(1)/hex(2) value up to its first terminator.
std::string HexStringText(const std::vector<uint8_t>& bytes, bool utf16, const TLineCursor& cursor) {
    if (!utf16) {
        // In 8-bit form the text is the bytes before the first zero byte, or all of them, and
        // those bytes must be valid UTF-8.
        const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
        if (!IsValidUtf8(text)) cursor.Fail("broken UTF-8 in a string value");
        return text;
    }
    // Counts whole code units before the first all-zero unit; for example, 41 00 42 00 00 00 gives
    // 2 units, a terminator and "AB".
    size_t units = 0;
    while (units * 2 + 1 < bytes.size() && (bytes[units * 2] | bytes[units * 2 + 1]) != 0) ++units;
    const bool terminated = units * 2 + 1 < bytes.size();
    // An odd count is refused only when no terminator was found, so bytes after a terminator are
    // ignored; 41 00 00 00 07 reads as "A".
    if (!terminated && bytes.size() % 2 != 0) cursor.Fail("odd byte count in a UTF-16 string value");
    auto text = Utf16LeToUtf8(std::span(bytes).first(units * 2));
    if (!text) cursor.Fail("broken UTF-16 in a string value");
    return *text;
}

}  // namespace

void FailRegistryLine(size_t line, std::string_view what) {
    throw ERegistryFileError("Registry file, line " + std::to_string(line) + ": " + std::string(what));
}

// Encodes cp in 1 to 4 bytes chosen by its range; for example, U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    // Each 2-byte unit yields at most 3 UTF-8 bytes, and a surrogate pair yields 4 from 4, so 3/2
    // of the input bounds the output.
    out.reserve(bytes.size() * 3 / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        // A low surrogate with no high one before it is refused.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit < 0xD800 || unit > 0xDBFF) {
            AppendUtf8(out, unit);
            continue;
        }
        // A high surrogate needs a low one right after it; D83D DE00 combines to 0x10000 + (0x3D
        // << 10) + 0x200 = U+1F600.
        if (i + 3 >= bytes.size()) return std::nullopt;
        const uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
        if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        // The lead byte fixes the length; C0, C1, F5 to FF and stray continuation bytes give 0 and
        // are refused.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || length > text.size() - i) return false;
        // Keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as E0 80 80 decoding to 0 below 0x800, and encoded
        // surrogates such as ED A0 80.
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Always returns at least one line, even for empty text, so the parser can read lines[0] as the
// header; text ending in LF gives a last empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

std::string JoinContinuedLines(const std::vector<std::string_view>& lines, size_t& at) {
    const size_t first = at;
    // "hex:01,\" followed by "02" becomes "hex:01,02"; at is left on the last line used, so the
    // caller's loop resumes after it.
    std::string logical(TrimLine(lines[at]));
    while (!logical.empty() && logical.back() == '\\') {
        // The error names the line where the value began.
        if (++at >= lines.size()) FailRegistryLine(first + 1, "continued line at the end of the file");
        logical.pop_back();
        logical += TrimLine(lines[at]);
    }
    return logical;
}

char TLineCursor::Take(std::string_view whatIsMissing) {
    if (AtEnd()) Fail(whatIsMissing);
    const char c = FText.front();
    FText.remove_prefix(1);
    return c;
}

bool TLineCursor::Consume(char c) {
    if (AtEnd() || FText.front() != c) return false;
    FText.remove_prefix(1);
    return true;
}

bool TLineCursor::ConsumeNoCase(std::string_view prefix) {
    // Only the text is folded, so prefix must be given in lower case to match.
    if (FText.size() < prefix.size() || TRegistryHive::FoldName(FText.substr(0, prefix.size())) != prefix) return false;
    FText.remove_prefix(prefix.size());
    return true;
}

void TLineCursor::Expect(char c, std::string_view what) {
    if (!Consume(c)) Fail(what);
}

void TLineCursor::SkipBlanks() {
    while (!FText.empty() && IsBlank(FText.front())) FText.remove_prefix(1);
}

void TLineCursor::ExpectEnd() {
    SkipBlanks();
    if (!AtEnd()) Fail("unexpected text after the value");
}

uint32_t TLineCursor::HexNumber(size_t maxDigits) {
    size_t count = 0;
    uint32_t value = 0;
    while (count < FText.size() && HexDigitValue(FText[count]) >= 0) {
        // Fails on the first digit past maxDigits, so with 8 the value always fits 32 bits;
        // "dword:000000001" fails at its ninth digit.
        if (++count > maxDigits) Fail("hex number too long");
        value = value << 4 | static_cast<uint32_t>(HexDigitValue(FText[count - 1]));
    }
    if (count == 0) Fail("hex digits expected");
    FText.remove_prefix(count);
    return value;
}

std::vector<uint8_t> TLineCursor::HexList() {
    std::vector<uint8_t> bytes;
    SkipBlanks();
    // "hex:" with nothing, or only blanks, after it is an empty list.
    if (AtEnd()) return bytes;
    for (;;) {
        SkipBlanks();
        bytes.push_back(static_cast<uint8_t>(HexNumber(2)));
        SkipBlanks();
        if (AtEnd()) return bytes;
        // After a comma another byte is required, so "01," fails with "hex digits expected".
        Expect(',', "\",\" expected between hex bytes");
    }
}

TRegistryValue TypedHexValue(uint32_t type, std::vector<uint8_t> bytes, bool utf16, const TLineCursor& cursor) {
    TRegistryValue value;
    switch (type) {
        case kRegTypeString:
        case kRegTypeExpandString:
            value.DataType = type == kRegTypeString ? rdString : rdExpandString;
            value.Text = HexStringText(bytes, utf16, cursor);
            return value;
        case kRegTypeDword:
            if (bytes.size() == kDwordSize) {
                value.DataType = rdInteger;
                // Little-endian, so 78,56,34,12 gives 0x12345678; the top byte is widened first so
                // that a byte of 0x80 or more shifts without overflowing int.
                value.Integer = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
                return value;
            }
            // A dword of another length falls through as rdUnknown, keeping its bytes.
            break;
        case kRegTypeBinary:
            value.DataType = rdBinary;
            break;
        // Every other type, multi-strings (7) included, stays rdUnknown with its bytes.
        default:
            break;
    }
    value.Bytes = std::move(bytes);
    return value;
}

TRegistryValue HexValue(TLineCursor& cursor, bool utf16) {
    // Plain "hex:" without a type is binary.
    uint32_t type = kRegTypeBinary;
    if (cursor.Consume('(')) {
        // The type is written in hex, so hex(a) is type 10.
        type = cursor.HexNumber(kMaxHexDigits);
        cursor.Expect(')', "\")\" expected after the hex type");
    }
    cursor.Expect(':', "\":\" expected after hex");
    return TypedHexValue(type, cursor.HexList(), utf16, cursor);
}

}  // namespace vorlane
