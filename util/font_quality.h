// GetAntiAliasedFont / GetNonAntiAliasedFont: a platform font handle for a GUI
// font description, with anti-aliasing switched on or off.
//
// On Windows the handle is an HFONT made from a LOGFONTW (util/windows/
// font_quality_windows.cpp tables its fields), realised once in the desktop's
// device context; the caller owns it (TFontHandle deletes it).
//
// On Linux the platform font handle is a fontconfig pattern: the installed font that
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

// The handle types, declared as their own headers declare them so that this
// header pulls no platform header (and its macros) into its includers.
#ifdef _WIN32
struct HFONT__;
#else
typedef struct _FcPattern FcPattern;
#endif

namespace vorlane {

enum TFontStyle : uint32_t { fsBold = 0x01, fsItalic = 0x02, fsUnderline = 0x04, fsStrikeOut = 0x08 };
using TFontStyles = uint32_t;  // TFontStyle flags or-ed together

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Character sets, numbered as in the platform's font record. (util/windows
// files take <windows.h> through platform/windows/win32.h, which removes its
// macros of the same names and values.)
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

#ifdef _WIN32
using TNativeFont = HFONT__;
#else
using TNativeFont = FcPattern;
#endif
struct TNativeFontDelete {
    void operator()(TNativeFont* font) const;
};
// An owned platform font; null when no font could be had.
using TFontHandle = std::unique_ptr<TNativeFont, TNativeFontDelete>;

// The matched font with antialias true; null when the platform has no font to
// offer or runs out of memory. font is not changed.
TFontHandle GetAntiAliasedFont(const TFont& font);
// The same with antialias false.
TFontHandle GetNonAntiAliasedFont(const TFont& font);

#ifndef _WIN32
// The request the two functions match: the elements of the table above and
// nothing else, before the configuration's substitutions. Null when out of
// memory.
TFontHandle FontRequestPattern(const TFont& font, bool antiAliased);
#endif

}  // namespace vorlane
