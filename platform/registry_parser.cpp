// Reads a registry export file into a TRegistryHive.
//
// The file, line by line (lines end in LF or CR LF; blanks are spaces and
// tabs, allowed around every line and around "="):
//
// | Line            | Form                                        | Meaning                          |
// |-----------------|---------------------------------------------|----------------------------------|
// | first           | Windows Registry Editor Version 5.00        | format 5 (hex(1)/hex(2) UTF-16LE) |
// |                 | REGEDIT4                                    | format 4 (hex(1)/hex(2) 8-bit)    |
// | blank, comment  | empty, or starting with ";"                 | ignored                          |
// | key             | [ROOT\Path\To\Key]                          | values below belong to this key  |
// | value           | "Name"=DATA   or   @=DATA                   | @ is the key's default value     |
//
// | DATA                       | Type           | Notes                                    |
// |----------------------------|----------------|------------------------------------------|
// | "text"                     | rdString       | escapes \\ and \" only                   |
// | dword:XXXXXXXX             | rdInteger      | 1 to 8 hex digits                        |
// | hex:bb,bb,...              | rdBinary       | bytes as 1 or 2 hex digits, may be empty |
// | hex(1):..  hex(2):..       | rdString, rdExpandString | format 5: UTF-16LE, format 4: 8-bit text; up to the first terminator |
// | hex(4):b0,b1,b2,b3         | rdInteger      | little-endian; another length: rdUnknown |
// | hex(N):..  (any other N)   | rdUnknown      | N in hex, up to 8 digits                 |
//
// A hex list may go on over several lines: a line ending in "\" continues
// with the next line. The whole file is UTF-16LE when it starts with the
// bytes FF FE, else UTF-8 (a leading EF BB BF is skipped); 8-bit text inside
// a format 4 file is taken as UTF-8 as well.
//
// A reader must check: the header line; that every value follows a key; that
// key paths have no empty part, no name longer than 255 UTF-16 code units
// and no more than 512 names (the registry's own limits); escapes, hex digits and list separators; that
// nothing follows a value's data; valid UTF-8 and UTF-16 (no lone
// surrogates); a continuation before the end of the file. Deletion forms
// ("[-KEY]", "Name"=-) belong to files that change a registry, not to one
// that is the registry, and are refused.
#include "platform/registry_parser.h"

#include <algorithm>
#include <optional>

namespace vorlane {

namespace {

constexpr std::string_view kHeaderFormat5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeaderFormat4 = "REGEDIT4";
constexpr uint8_t kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kUtf16LeBom[] = {0xFF, 0xFE};
constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeExpandString = 2;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr size_t kDwordSize = 4;
constexpr size_t kMaxHexDigits = 8;

enum class TFormat { Format5, Format4 };

[[noreturn]] void Fail(size_t line, std::string_view what) {
    throw ERegistryFileError("Registry file, line " + std::to_string(line) + ": " + std::string(what));
}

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

// UTF-16LE code units to UTF-8; nullopt for an odd byte count or a lone
// surrogate.
std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit < 0xD800 || unit > 0xDBFF) {
            AppendUtf8(out, unit);
            continue;
        }
        if (i + 3 >= bytes.size()) return std::nullopt;
        const uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
        if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
    }
    return out;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || length > text.size() - i) return false;
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string DecodeFileText(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 2 && std::equal(std::begin(kUtf16LeBom), std::end(kUtf16LeBom), bytes.begin())) {
        auto text = Utf16LeToUtf8(bytes.subspan(2));
        if (!text) Fail(1, "broken UTF-16 text");
        return *text;
    }
    if (bytes.size() >= 3 && std::equal(std::begin(kUtf8Bom), std::end(kUtf8Bom), bytes.begin()))
        bytes = bytes.subspan(3);
    std::string text(bytes.begin(), bytes.end());
    if (!IsValidUtf8(text)) Fail(1, "broken UTF-8 text");
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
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

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && TRegistryHive::FoldName(s.substr(0, prefix.size())) == prefix;
}

// A cursor over one logical line; every failure names the line.
class TLineCursor {
public:
    TLineCursor(std::string_view text, size_t line) : FText(text), FLine(line) {}

    [[noreturn]] void Fail(std::string_view what) const { vorlane::Fail(FLine, what); }
    bool AtEnd() const { return FText.empty(); }
    char Peek() const { return FText.empty() ? '\0' : FText.front(); }
    bool Consume(char c) {
        if (AtEnd() || FText.front() != c) return false;
        FText.remove_prefix(1);
        return true;
    }
    bool ConsumeNoCase(std::string_view prefix) {
        if (!StartsWithNoCase(FText, prefix)) return false;
        FText.remove_prefix(prefix.size());
        return true;
    }
    void Expect(char c, std::string_view what) {
        if (!Consume(c)) Fail(what);
    }
    void SkipBlanks() {
        while (!FText.empty() && IsBlank(FText.front())) FText.remove_prefix(1);
    }
    void ExpectEnd() {
        SkipBlanks();
        if (!AtEnd()) Fail("unexpected text after the value");
    }

    // "..." with the escapes \\ and \"; the cursor stands on the opening quote.
    std::string QuotedText() {
        Expect('"', "a quoted name or text was expected");
        std::string out;
        for (;;) {
            if (AtEnd()) Fail("unterminated quoted text");
            const char c = FText.front();
            FText.remove_prefix(1);
            if (c == '"') return out;
            if (c == '\\') {
                if (AtEnd() || (FText.front() != '\\' && FText.front() != '"')) Fail("unknown escape in quoted text");
                out += FText.front();
                FText.remove_prefix(1);
                continue;
            }
            out += c;
        }
    }

    // 1 to maxDigits hex digits.
    uint32_t HexNumber(size_t maxDigits) {
        size_t count = 0;
        uint32_t value = 0;
        while (count < FText.size() && HexDigitValue(FText[count]) >= 0) {
            if (++count > maxDigits) Fail("hex number too long");
            value = value << 4 | static_cast<uint32_t>(HexDigitValue(FText[count - 1]));
        }
        if (count == 0) Fail("hex digits expected");
        FText.remove_prefix(count);
        return value;
    }

    // bb,bb,... up to the end of the line; may be empty.
    std::vector<uint8_t> HexList() {
        std::vector<uint8_t> bytes;
        SkipBlanks();
        if (AtEnd()) return bytes;
        for (;;) {
            SkipBlanks();
            bytes.push_back(static_cast<uint8_t>(HexNumber(2)));
            SkipBlanks();
            if (AtEnd()) return bytes;
            Expect(',', "\",\" expected between hex bytes");
        }
    }

private:
    std::string_view FText;
    size_t FLine;
};

// The text of a hex(1)/hex(2) value up to its first terminator.
std::string HexStringText(const std::vector<uint8_t>& bytes, TFormat format, const TLineCursor& cursor) {
    if (format == TFormat::Format4) {
        const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
        if (!IsValidUtf8(text)) cursor.Fail("broken UTF-8 in a string value");
        return text;
    }
    size_t units = 0;
    while (units * 2 + 1 < bytes.size() && (bytes[units * 2] | bytes[units * 2 + 1]) != 0) ++units;
    const bool terminated = units * 2 + 1 < bytes.size();
    if (!terminated && bytes.size() % 2 != 0) cursor.Fail("odd byte count in a UTF-16 string value");
    auto text = Utf16LeToUtf8(std::span(bytes).first(units * 2));
    if (!text) cursor.Fail("broken UTF-16 in a string value");
    return *text;
}

TRegistryValue TypedHexValue(uint32_t type, std::vector<uint8_t> bytes, TFormat format, const TLineCursor& cursor) {
    TRegistryValue value;
    switch (type) {
        case kTypeString:
        case kTypeExpandString:
            value.DataType = type == kTypeString ? rdString : rdExpandString;
            value.Text = HexStringText(bytes, format, cursor);
            return value;
        case kTypeDword:
            if (bytes.size() == kDwordSize) {
                value.DataType = rdInteger;
                value.Integer = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
                return value;
            }
            break;
        case kTypeBinary:
            value.DataType = rdBinary;
            break;
        default:
            break;
    }
    value.Bytes = std::move(bytes);
    return value;
}

TRegistryValue ParseData(TLineCursor& cursor, TFormat format) {
    if (cursor.Peek() == '"') {
        TRegistryValue value{rdString, cursor.QuotedText(), 0, {}};
        cursor.ExpectEnd();
        return value;
    }
    if (cursor.ConsumeNoCase("dword:")) {
        const uint32_t number = cursor.HexNumber(kMaxHexDigits);
        cursor.ExpectEnd();
        return TRegistryValue{rdInteger, {}, number, {}};
    }
    if (cursor.ConsumeNoCase("hex")) {
        uint32_t type = kTypeBinary;
        if (cursor.Consume('(')) {
            type = cursor.HexNumber(kMaxHexDigits);
            cursor.Expect(')', "\")\" expected after the hex type");
        }
        cursor.Expect(':', "\":\" expected after hex");
        return TypedHexValue(type, cursor.HexList(), format, cursor);
    }
    if (cursor.Peek() == '-') cursor.Fail("value deletions are not supported");
    cursor.Fail("unknown value data");
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

// The names of a key path in order; calls visit(name) for each until it
// returns false. Empty names are passed on like any other.
template <typename Visit>
void ForEachKeyName(std::string_view path, Visit visit) {
    for (;;) {
        const size_t end = path.find('\\');
        if (!visit(path.substr(0, end)) || end == std::string_view::npos) return;
        path.remove_prefix(end + 1);
    }
}

// UTF-16 code units of valid UTF-8 text: one per character, two above U+FFFF.
size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<uint8_t>(c);
        units += (b & 0xC0) != 0x80 ? 1 : 0;
        units += b >= 0xF0 ? 1 : 0;
    }
    return units;
}

}  // namespace

std::string TRegistryHive::FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool TRegistryHive::IsValidKeyPath(std::string_view path) {
    size_t depth = 0;
    bool valid = true;
    ForEachKeyName(path, [&](std::string_view name) {
        valid = !name.empty() && Utf16Length(name) <= kMaxKeyNameLength && ++depth <= kMaxKeyDepth;
        return valid;
    });
    return valid;
}

const TRegistryValues* TRegistryHive::FindKey(std::string_view path) const {
    const TKey* key = &FRoot;
    ForEachKeyName(path, [&](std::string_view name) {
        const auto it = key->Subkeys.find(FoldName(name));
        key = it == key->Subkeys.end() ? nullptr : it->second.get();
        return key != nullptr;
    });
    return key ? &key->Values : nullptr;
}

TRegistryValues* TRegistryHive::AddKey(std::string_view path) {
    if (!IsValidKeyPath(path)) return nullptr;
    TKey* key = &FRoot;
    ForEachKeyName(path, [&](std::string_view name) {
        std::unique_ptr<TKey>& subkey = key->Subkeys[FoldName(name)];
        if (!subkey) subkey = std::make_unique<TKey>();
        key = subkey.get();
        return true;
    });
    return &key->Values;
}

TRegistryHive ParseRegistryFile(std::span<const uint8_t> bytes) {
    const std::string text = DecodeFileText(bytes);
    const std::vector<std::string_view> lines = SplitLines(text);
    const std::string_view header = Trim(lines[0]);
    if (header != kHeaderFormat5 && header != kHeaderFormat4) Fail(1, "not a registry file (unknown first line)");
    const TFormat format = header == kHeaderFormat5 ? TFormat::Format5 : TFormat::Format4;

    TRegistryHive hive;
    TRegistryValues* key = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t lineNumber = i + 1;
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) Fail(lineNumber, "\"]\" expected at the end of a key line");
            const std::string_view path = line.substr(1, line.size() - 2);
            if (!path.empty() && path.front() == '-') Fail(lineNumber, "key deletions are not supported");
            key = hive.AddKey(path);
            if (!key) Fail(lineNumber, "empty, too long or too deep key path");
            continue;
        }
        if (!key) Fail(lineNumber, "value before the first key");
        std::string logical(line);
        while (!logical.empty() && logical.back() == '\\') {
            if (++i >= lines.size()) Fail(lineNumber, "continued line at the end of the file");
            logical.pop_back();
            logical += Trim(lines[i]);
        }
        TLineCursor cursor(logical, lineNumber);
        const std::string name = cursor.Consume('@') ? std::string() : cursor.QuotedText();
        cursor.SkipBlanks();
        cursor.Expect('=', "\"=\" expected after the value name");
        cursor.SkipBlanks();
        (*key)[TRegistryHive::FoldName(name)] = ParseData(cursor, format);
    }
    return hive;
}

}  // namespace vorlane
