// Pieces the Win32 form and message boxes share. Internal to the window
// backend; include after platform/windows/win32.h.
#pragma once

#include <string_view>

#include "platform/ui_form.h"

namespace vorlane::win32ui {

// A font as described: the face, its character set, the height in pixels
// (negative: the character height without internal leading). The caller
// deletes it with DeleteObject; null when the system refuses it.
HFONT CreateDescribedFont(const TFontDescription& font);

// Paints an owner-drawn bitmap button: the push-button frame (pressed when
// selected), the glyph of its kind to the left of the caption (a green tick,
// a red cross), the caption with its accelerator underlined, grey when
// disabled, and the focus rectangle.
void DrawBitButton(const DRAWITEMSTRUCT& item, TBitBtnKind kind, HFONT font);

// The window message boxes belong to: the form on view, else none.
HWND MessageBoxOwner();
void SetMessageBoxOwner(HWND window);

}  // namespace vorlane::win32ui
