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

#include "platform/registry_text.h"

namespace vorlane {

namespace {

constexpr std::string_view kHeaderFormat5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeaderFormat4 = "REGEDIT4";
constexpr uint8_t kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kUtf16LeBom[] = {0xFF, 0xFE};

enum class TFormat { Format5, Format4 };

std::string DecodeFileText(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 2 && std::equal(std::begin(kUtf16LeBom), std::end(kUtf16LeBom), bytes.begin())) {
        auto text = Utf16LeToUtf8(bytes.subspan(2));
        if (!text) FailRegistryLine(1, "broken UTF-16 text");
        return *text;
    }
    if (bytes.size() >= 3 && std::equal(std::begin(kUtf8Bom), std::end(kUtf8Bom), bytes.begin()))
        bytes = bytes.subspan(3);
    std::string text(bytes.begin(), bytes.end());
    if (!IsValidUtf8(text)) FailRegistryLine(1, "broken UTF-8 text");
    return text;
}

// "..." with the escapes \\ and \"; the cursor stands on the opening quote.
std::string QuotedText(TLineCursor& cursor) {
    cursor.Expect('"', "a quoted name or text was expected");
    std::string out;
    for (;;) {
        const char c = cursor.Take("unterminated quoted text");
        if (c == '"') return out;
        if (c == '\\') {
            if (cursor.Peek() != '\\' && cursor.Peek() != '"') cursor.Fail("unknown escape in quoted text");
            out += cursor.Take("");
            continue;
        }
        out += c;
    }
}

TRegistryValue ParseData(TLineCursor& cursor, TFormat format) {
    if (cursor.Peek() == '"') {
        TRegistryValue value{rdString, QuotedText(cursor), 0, {}};
        cursor.ExpectEnd();
        return value;
    }
    if (cursor.ConsumeNoCase("dword:")) {
        const uint32_t number = cursor.HexNumber(kMaxHexDigits);
        cursor.ExpectEnd();
        return TRegistryValue{rdInteger, {}, number, {}};
    }
    if (cursor.ConsumeNoCase("hex")) return HexValue(cursor, format == TFormat::Format5);
    if (cursor.Peek() == '-') cursor.Fail("value deletions are not supported");
    cursor.Fail("unknown value data");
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
    const std::string_view header = TrimLine(lines[0]);
    if (header != kHeaderFormat5 && header != kHeaderFormat4) FailRegistryLine(1, "not a registry file (unknown first line)");
    const TFormat format = header == kHeaderFormat5 ? TFormat::Format5 : TFormat::Format4;

    TRegistryHive hive;
    TRegistryValues* key = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t lineNumber = i + 1;
        const std::string_view line = TrimLine(lines[i]);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) FailRegistryLine(lineNumber, "\"]\" expected at the end of a key line");
            const std::string_view path = line.substr(1, line.size() - 2);
            if (!path.empty() && path.front() == '-') FailRegistryLine(lineNumber, "key deletions are not supported");
            key = hive.AddKey(path);
            if (!key) FailRegistryLine(lineNumber, "empty, too long or too deep key path");
            continue;
        }
        if (!key) FailRegistryLine(lineNumber, "value before the first key");
        const std::string logical = JoinContinuedLines(lines, i);
        TLineCursor cursor(logical, lineNumber);
        const std::string name = cursor.Consume('@') ? std::string() : QuotedText(cursor);
        cursor.SkipBlanks();
        cursor.Expect('=', "\"=\" expected after the value name");
        cursor.SkipBlanks();
        (*key)[TRegistryHive::FoldName(name)] = ParseData(cursor, format);
    }
    return hive;
}

}  // namespace vorlane
