#include "tools/vopack/name_pattern.h"

#include <algorithm>
#include <optional>

#include "platform/entry_name.h"

namespace vorlane::vopack {

namespace {

// A name or pattern as characters: a single byte is its own code, a
// double-byte character is lead * 256 + trail. A lead byte with nothing after
// it counts as a single byte. Single-byte letters are upper-cased, the form
// the pack compares names in.
std::vector<uint32_t> Characters(std::string_view cp932) {
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (IsCp932LeadByte(byte) && i + 1 < cp932.size()) {
            codes.push_back(uint32_t{byte} << 8 | static_cast<unsigned char>(cp932[++i]));
        } else {
            codes.push_back(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
        }
    }
    return codes;
}

}  // namespace

bool HasPatternSyntax(std::string_view text) { return text.find_first_of("*?[") != std::string_view::npos; }

TNamePattern::TNamePattern(std::string_view cp932) {
    const std::vector<uint32_t> codes = Characters(cp932);
    for (size_t i = 0; i < codes.size();) {
        TToken token;
        const uint32_t code = codes[i++];
        if (code == '*') {
            token.Kind = TToken::AnyRun;
            if (!FTokens.empty() && FTokens.back().Kind == TToken::AnyRun) continue;
        } else if (code == '?') {
            token.Kind = TToken::AnyOne;
        } else if (code == '[') {
            const std::optional<TToken> set = ReadSet(codes, i);
            token = set.value_or(TToken{TToken::Literal, '[', false, {}});
        } else if (code == '\\' && i < codes.size()) {
            token.Code = codes[i++];
        } else {
            token.Code = code;
        }
        FTokens.push_back(std::move(token));
    }
}

std::optional<TNamePattern::TToken> TNamePattern::ReadSet(const std::vector<uint32_t>& codes, size_t& pos) {
    TToken set;
    set.Kind = TToken::Set;
    size_t i = pos;
    if (i < codes.size() && (codes[i] == '!' || codes[i] == '^')) {
        set.Negated = true;
        ++i;
    }
    const size_t first = i;
    while (i < codes.size() && (codes[i] != ']' || i == first)) {
        const uint32_t low = codes[i++];
        const bool range = i + 1 < codes.size() && codes[i] == '-' && codes[i + 1] != ']';
        set.Ranges.emplace_back(low, range ? codes[i + 1] : low);
        if (range) i += 2;
    }
    if (i >= codes.size()) return std::nullopt;
    pos = i + 1;
    return set;
}

bool TNamePattern::MatchesOne(const TToken& token, uint32_t code) {
    switch (token.Kind) {
    case TToken::Literal: return token.Code == code;
    case TToken::AnyOne: return true;
    case TToken::AnyRun: return false;
    case TToken::Set: break;
    }
    const bool inSet = std::any_of(token.Ranges.begin(), token.Ranges.end(),
                                   [code](const auto& range) { return code >= range.first && code <= range.second; });
    return inSet != token.Negated;
}

// Greedy with one point of return: on a mismatch, the last "*" takes one more
// character and matching resumes after it. Earlier stars never need to take
// more, so the work is at most characters times tokens.
bool TNamePattern::Matches(std::string_view cp932Name) const {
    const std::vector<uint32_t> name = Characters(cp932Name);
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t token = 0, at = 0, afterStar = kNone, starAt = 0;
    while (at < name.size()) {
        if (token < FTokens.size() && FTokens[token].Kind == TToken::AnyRun) {
            afterStar = ++token;
            starAt = at;
        } else if (token < FTokens.size() && MatchesOne(FTokens[token], name[at])) {
            ++token;
            ++at;
        } else if (afterStar != kNone) {
            token = afterStar;
            at = ++starAt;
        } else {
            return false;
        }
    }
    while (token < FTokens.size() && FTokens[token].Kind == TToken::AnyRun) ++token;
    return token == FTokens.size();
}

}  // namespace vorlane::vopack
