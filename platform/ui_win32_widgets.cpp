/*
 * Creates the described fonts, paints owner-drawn Yes and No buttons, and keeps the message box
 * owner in one global. DrawBitButton measures the caption first with DT_CALCRECT, then centres
 * glyph and caption together as one group and draws them with the given font, putting the previous
 * font back afterwards.
 */
#include "platform/windows/win32.h"

#include "platform/ui_win32_widgets.h"

#include <string>

namespace vorlane::win32ui {

namespace {

constexpr int kGlyphSize = 12;
constexpr int kGlyphGap = 4;
constexpr COLORREF kTickColour = RGB(0, 160, 0);
constexpr COLORREF kCrossColour = RGB(208, 0, 0);

// Set by the form view while it runs and cleared when it closes; the message backend reads it.
HWND gMessageBoxOwner = nullptr;

// The glyph of a Yes or No button in the 12 x 12 square at left, top: a
// tick (two strokes) or a cross (two diagonals), two pixels wide.
void DrawGlyph(HDC dc, TBitBtnKind kind, int left, int top, bool enabled) {
    // A disabled button draws its glyph in the system's grey text colour, whatever its kind.
    const COLORREF colour = !enabled ? ::GetSysColor(COLOR_GRAYTEXT) : kind == bkYes ? kTickColour : kCrossColour;
    HPEN pen = ::CreatePen(PS_SOLID, 2, colour);
    // The previous pen goes back into the context before the new one is deleted, since a selected
    // object must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, pen);
    if (kind == bkYes) {
        const POINT tick[] = {{left + 1, top + 6}, {left + 4, top + 9}, {left + 11, top + 2}};
        ::Polyline(dc, tick, 3);
    } else {
        ::MoveToEx(dc, left + 2, top + 2, nullptr);
        ::LineTo(dc, left + 10, top + 10);
        ::MoveToEx(dc, left + 10, top + 2, nullptr);
        ::LineTo(dc, left + 2, top + 10);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

}  // namespace

HFONT CreateDescribedFont(const TFontDescription& font) {
    const std::wstring face = win32::Widen(font.Name).value_or(L"");
    return ::CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(font.Charset),
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         face.c_str());
}

void DrawBitButton(const DRAWITEMSTRUCT& item, TBitBtnKind kind, HFONT font) {
    HDC dc = item.hDC;
    RECT frame = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = (item.itemState & ODS_DISABLED) == 0;
    ::DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    // A caption longer than 63 characters is cut off; the last slot keeps the terminating null.
    wchar_t caption[64] = {};
    ::GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    // The underline is hidden when the system says keyboard cues are off.
    if (item.itemState & ODS_NOACCEL) format |= DT_HIDEPREFIX;
    RECT measured = item.rcItem;
    ::DrawTextW(dc, caption, -1, &measured, format | DT_CALCRECT);

    // Glyph and caption centred together; one pixel down and right when pressed.
    const bool glyph = kind == bkYes || kind == bkNo;
    const int textWidth = measured.right - measured.left;
    const int groupWidth = textWidth + (glyph ? kGlyphSize + kGlyphGap : 0);
    const int shift = pressed ? 1 : 0;
    // Example: a button 100 pixels wide with a 60-pixel caption and a glyph gives a group of 76,
    // so the group starts 12 pixels in.
    int left = item.rcItem.left + (item.rcItem.right - item.rcItem.left - groupWidth) / 2 + shift;
    if (glyph) {
        const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - kGlyphSize) / 2 + shift;
        DrawGlyph(dc, kind, left, top, enabled);
        left += kGlyphSize + kGlyphGap;
    }
    RECT text = {left, item.rcItem.top + shift, left + textWidth, item.rcItem.bottom + shift};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::DrawTextW(dc, caption, -1, &text, format);
    ::SelectObject(dc, oldFont);

    // The focus rectangle sits 4 pixels inside the frame, clear of its border.
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(dc, &focus);
    }
}

HWND MessageBoxOwner() { return gMessageBoxOwner; }
void SetMessageBoxOwner(HWND window) { gMessageBoxOwner = window; }

}  // namespace vorlane::win32ui
