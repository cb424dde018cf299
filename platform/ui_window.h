// The window backend: forms as real windows and message boxes as dialogs.
// One interface, two implementations chosen by the build: FLTK 1.3 on the X
// display (ui_fltk_*.cpp) and the Win32 API (ui_win32_*.cpp).
//
// Both build the window from the form description alone: caption, client
// size, centring, the controls in tab order with their fonts; buttons answer
// to Alt plus their accelerator letter and to Enter when focused, and bitmap
// buttons of the Yes and No kinds carry a drawn tick and cross.
//
// FLTK: a description's face is mapped to a local one (the Japanese Gothic
// faces to IPA Gothic; fontconfig finds a substitute where that is missing);
// a height of -N or N becomes an N-pixel font. Escape does not close the
// window.
//
// Win32: the fonts are created as described (face, Shift-JIS character set,
// height), the keyboard goes through the dialog manager (Tab, Alt+letter,
// Enter on the focused button, Escape as No), and while the form is busy
// (hourglass cursor) both buttons and the close box are disabled and the
// window still repaints whenever a progress bar moves. The application
// title names a hidden owner window, which is what the task bar shows.
#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/ui_form.h"

namespace vorlane {

// Makes windows possible: FLTK connects to the display named by $DISPLAY,
// Win32 registers its window classes and the common controls. False when
// there is no display to show a window on. Must succeed before anything
// below is used.
bool OpenWindowDisplay();

// A window built from the description: its caption and size, centred when the
// description says so, the controls in tab order. The user closing the
// window ends Run.
std::unique_ptr<TFormView> CreateWindowFormView(const TFormDescription& form);

// Message boxes as modal dialogs: the caption as the dialog's title, the icon
// the flags ask for (stop, exclamation, information, question), the text, and
// the buttons of MB_OK, MB_OKCANCEL or MB_YESNO.
std::unique_ptr<TMessageBackend> CreateWindowMessageBackend();

}  // namespace vorlane
