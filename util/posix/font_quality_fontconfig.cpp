// Font handles through fontconfig.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "util/font_quality.h"

namespace vorlane {

namespace {

constexpr std::string_view kDefaultFontName = "Default";
// The face the GUI framework means by "Default".
constexpr const char* kDefaultFace = "MS UI Gothic";
constexpr int kOpenTypeBold = 700;
constexpr int kOpenTypeRegular = 400;

struct TCharsetLanguage {
    uint8_t Charset;
    const char* Language;
};
// Only these four character sets map to a language; CharsetLanguage returns null for any other,
// and FontRequestPattern then leaves lang unset.
constexpr TCharsetLanguage kCharsetLanguages[] = {
    {SHIFTJIS_CHARSET, "ja"},
    {HANGEUL_CHARSET, "ko"},
    {GB2312_CHARSET, "zh-cn"},
    {CHINESEBIG5_CHARSET, "zh-tw"},
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letter case is ignored for ASCII letters only, as the framework compares.
bool IsDefaultName(std::string_view name) {
    // The four-iterator std::equal compares lengths too, so "Defaults" or an empty name keeps its
    // own text as the family.
    return std::equal(name.begin(), name.end(), kDefaultFontName.begin(), kDefaultFontName.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

const char* CharsetLanguage(uint8_t charset) {
    for (const auto& entry : kCharsetLanguages) {
        if (entry.Charset == charset) return entry.Language;
    }
    return nullptr;
}

const FcChar8* FcText(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

TFontHandle MatchFont(const TFont& font, bool antiAliased) {
    TFontHandle request = FontRequestPattern(font, antiAliased);
    // The configuration's substitutions must run before FcDefaultSubstitute, which fills only
    // elements still unset, such as the size when Height was 0.
    if (!request || !FcConfigSubstitute(nullptr, request.get(), FcMatchPattern)) return {};
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    TFontHandle matched(FcFontMatch(nullptr, request.get(), &result));
    if (!matched) return {};
    // The configuration may set antialias per font while preparing the match;
    // the quality asked for is the point of these functions, so it wins.
    FcPatternDel(matched.get(), FC_ANTIALIAS);
    // Deleting first leaves exactly one antialias value. Adding alone would append it after any
    // value the configuration set, and the first value is the one read.
    if (!FcPatternAddBool(matched.get(), FC_ANTIALIAS, antiAliased)) return {};
    return matched;
}

}  // namespace

void TNativeFontDelete::operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }

TFontHandle FontRequestPattern(const TFont& font, bool antiAliased) {
    TFontHandle pattern(FcPatternCreate());
    if (!pattern) return {};
    FcPattern* const p = pattern.get();
    const char* const face = IsDefaultName(font.Name) ? kDefaultFace : font.Name.c_str();
    bool ok = FcPatternAddString(p, FC_FAMILY, FcText(face));
    // Height -12 and 12 both ask for 12 pixels; the sign's distinction between character height
    // and cell height is not carried into the pattern.
    if (font.Height != 0) ok = ok && FcPatternAddDouble(p, FC_PIXEL_SIZE, std::abs(static_cast<double>(font.Height)));
    // FcWeightFromOpenType maps 700 and 400 onto fontconfig's own scale, FC_WEIGHT_BOLD and
    // FC_WEIGHT_REGULAR.
    ok = ok && FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType((font.Style & fsBold) ? kOpenTypeBold : kOpenTypeRegular));
    ok = ok && FcPatternAddInteger(p, FC_SLANT, (font.Style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (const char* language = CharsetLanguage(font.Charset)) ok = ok && FcPatternAddString(p, FC_LANG, FcText(language));
    if (font.Pitch != fpDefault) ok = ok && FcPatternAddInteger(p, FC_SPACING, font.Pitch == fpFixed ? FC_MONO : FC_PROPORTIONAL);
    // ok chains every add, so the first failure skips the rest, and the handle frees the
    // half-built pattern when null is returned.
    ok = ok && FcPatternAddBool(p, FC_ANTIALIAS, antiAliased);
    if (!ok) return {};
    return pattern;
}

TFontHandle GetAntiAliasedFont(const TFont& font) { return MatchFont(font, true); }

TFontHandle GetNonAntiAliasedFont(const TFont& font) { return MatchFont(font, false); }

}  // namespace vorlane
