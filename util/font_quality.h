// GetAntiAliasedFont / GetNonAntiAliasedFont: a platform font handle for a GUI
// font description, with anti-aliasing switched on or off.
//
// The platform font handle is a fontconfig pattern: the installed font that
// best matches the description, prepared for rendering, with its "antialias"
// element set to the quality asked for. The caller owns it (TFontHandle frees
// it). The description maps onto the request like this:
//
//   TFont      | pattern element | value
//   -----------|-----------------|---------------------------------------------
//   Name       | family          | "MS UI Gothic" for "Default" in any letter
//              |                 | case, else Name
//   Height     | pixelsize       | |Height| (negative: character height,
//              |                 | positive: cell height; 0 leaves the
//              |                 | configuration's default size)
//   fsBold     | weight          | OpenType 700 if set, else 400, on fontconfig's scale
//   fsItalic   | slant           | italic if set, else roman
//   Charset    | lang            | ja, ko, zh-cn, zh-tw for the four East Asian
//              |                 | character sets, else not set
//   Pitch      | spacing         | proportional / mono; not set for fpDefault
//   (quality)  | antialias       | true / false
//
// fsUnderline and fsStrikeOut are drawn by whoever renders the text: a font
// pattern has no element for them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The pattern type of fontconfig, declared as fontconfig.h declares it so
// that this header does not pull fontconfig's macros into its includers.
typedef struct _FcPattern FcPattern;

namespace vorlane {

enum TFontStyle : uint32_t { fsBold = 0x01, fsItalic = 0x02, fsUnderline = 0x04, fsStrikeOut = 0x08 };
using TFontStyles = uint32_t;  // TFontStyle flags or-ed together

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Character sets, numbered as in the platform's font record.
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t HANGEUL_CHARSET = 129;
constexpr uint8_t GB2312_CHARSET = 134;
constexpr uint8_t CHINESEBIG5_CHARSET = 136;

// A GUI font description: what the helpers below read from one.
struct TFont {
    std::string Name = "Default";
    int32_t Height = 0;
    TFontStyles Style = 0;
    uint8_t Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
};

struct TFcPatternDestroy {
    void operator()(FcPattern* pattern) const;
};
// An owned fontconfig pattern; null when no font could be had.
using TFontHandle = std::unique_ptr<FcPattern, TFcPatternDestroy>;

// The matched font with antialias true; null when fontconfig has no font to
// offer or runs out of memory. font is not changed.
TFontHandle GetAntiAliasedFont(const TFont& font);
// The same with antialias false.
TFontHandle GetNonAntiAliasedFont(const TFont& font);

// The request the two functions match: the elements of the table above and
// nothing else, before the configuration's substitutions. Null when out of
// memory.
TFontHandle FontRequestPattern(const TFont& font, bool antiAliased);

}  // namespace vorlane
