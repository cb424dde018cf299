// Font handles as HFONTs. The description fills a LOGFONTW:
//
//   TFont      | LOGFONTW field   | value
//   -----------|------------------|--------------------------------------------
//   Name       | lfFaceName       | "MS UI Gothic" for "Default" in any letter
//              |                  | case, else Name, cut to 31 UTF-16 units on
//              |                  | a character boundary
//   Height     | lfHeight         | Height as it is
//   fsBold     | lfWeight         | 700 if set, else 400
//   fsItalic   | lfItalic         | 1 / 0
//   fsUnderline| lfUnderline      | 1 / 0
//   fsStrikeOut| lfStrikeOut      | 1 / 0
//   Charset    | lfCharSet        | Charset as it is
//   Pitch      | lfPitchAndFamily | 2 variable, 1 fixed, 0 default
//   (quality)  | lfQuality        | 4 anti-aliased, 3 not anti-aliased
#include "platform/windows/win32.h"

#include <algorithm>
#include <string_view>

#include "util/font_quality.h"

namespace vorlane {

namespace {

constexpr std::string_view kDefaultFontName = "Default";
constexpr std::wstring_view kDefaultFace = L"MS UI Gothic";
constexpr BYTE kAntiAliasedQuality = 4;
constexpr BYTE kNonAntiAliasedQuality = 3;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDefaultName(std::string_view name) {
    return std::equal(name.begin(), name.end(), kDefaultFontName.begin(), kDefaultFontName.end(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

BYTE PitchBits(TFontPitch pitch) {
    switch (pitch) {
    case fpVariable: return 2;
    case fpFixed: return 1;
    default: return 0;
    }
}

std::wstring FaceName(const std::string& name) {
    std::wstring face = IsDefaultName(name) ? std::wstring(kDefaultFace) : win32::WidePath(name);
    constexpr size_t kMaxFace = LF_FACESIZE - 1;
    if (face.size() > kMaxFace) {
        // Never keep half of a surrogate pair.
        const bool splitsPair = face[kMaxFace - 1] >= 0xD800 && face[kMaxFace - 1] <= 0xDBFF;
        face.resize(splitsPair ? kMaxFace - 1 : kMaxFace);
    }
    return face;
}

TFontHandle MakeFont(const TFont& font, BYTE quality) {
    LOGFONTW request{};
    request.lfHeight = font.Height;
    request.lfWeight = (font.Style & fsBold) ? 700 : 400;
    request.lfItalic = (font.Style & fsItalic) ? 1 : 0;
    request.lfUnderline = (font.Style & fsUnderline) ? 1 : 0;
    request.lfStrikeOut = (font.Style & fsStrikeOut) ? 1 : 0;
    request.lfCharSet = font.Charset;
    request.lfQuality = quality;
    request.lfPitchAndFamily = PitchBits(font.Pitch);
    const std::wstring face = FaceName(font.Name);
    std::copy(face.begin(), face.end(), request.lfFaceName);
    TFontHandle handle(::CreateFontIndirectW(&request));
    if (!handle) return {};
    // Realised once in the desktop's device context, so the first use by
    // the caller does not pay for the font mapping.
    if (const HDC desktop = ::GetDC(nullptr)) {
        const HGDIOBJ previous = ::SelectObject(desktop, handle.get());
        if (previous) ::SelectObject(desktop, previous);
        ::ReleaseDC(nullptr, desktop);
    }
    return handle;
}

}  // namespace

void TNativeFontDelete::operator()(HFONT font) const { ::DeleteObject(font); }

TFontHandle GetAntiAliasedFont(const TFont& font) { return MakeFont(font, kAntiAliasedQuality); }

TFontHandle GetNonAntiAliasedFont(const TFont& font) { return MakeFont(font, kNonAntiAliasedQuality); }

}  // namespace vorlane
