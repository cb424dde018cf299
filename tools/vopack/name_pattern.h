// Shell-style patterns over pack entry names, for extract and cat.
//
//   *        any run of characters, the empty one included
//   ?        any one character
//   [set]    one character of the set: characters and ranges such as a-z;
//            [!set] or [^set] one character outside it; a "]" right after
//            the opening "[" (or "[!") is a member; a "[" that is never
//            closed stands for itself
//   \c       the character c itself
//
//   TNamePattern pattern(*Utf8ToCp932("*.TXT"));
//   pattern.Matches(name);   // name: code page 932 bytes from the pack
//
// Patterns and names are code page 932 bytes, matched character by
// character: a double-byte character (lead byte and the byte after it) is
// one character, so "?" takes both its bytes and a trail byte that looks like
// "\", "[" or "]" is never read as pattern syntax. Characters compare the way
// the pack's name lookup compares names: single-byte letters without regard
// to case, double-byte characters exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlane::vopack {

// True when text holds "*", "?" or "[", the characters that make a NAME
// argument a pattern (UTF-8 or code page 932 alike: none of them is ever
// part of another character in either).
bool HasPatternSyntax(std::string_view text);

class TNamePattern {
public:
    explicit TNamePattern(std::string_view cp932);

    // True when the whole of cp932Name matches the whole pattern.
    [[nodiscard]] bool Matches(std::string_view cp932Name) const;

private:
    struct TToken {
        enum TKind { Literal, AnyOne, AnyRun, Set } Kind = Literal;
        uint32_t Code = 0;  // Literal: the character, letters upper-cased
        bool Negated = false;
        std::vector<std::pair<uint32_t, uint32_t>> Ranges;  // Set: inclusive, letters upper-cased
    };
    // The set whose "[" precedes codes[pos]; nullopt when no "]" closes it.
    // On success pos is past the "]".
    static std::optional<TToken> ReadSet(const std::vector<uint32_t>& codes, size_t& pos);
    [[nodiscard]] static bool MatchesOne(const TToken& token, uint32_t code);

    std::vector<TToken> FTokens;
};

}  // namespace vorlane::vopack
