// The window backend: forms as real windows and message boxes as dialogs,
// drawn with FLTK 1.3 on the X display.
//
// Fonts: a description's face is mapped to a local one (the Japanese Gothic
// faces to IPA Gothic; fontconfig finds a substitute where that is missing);
// a height of -N or N becomes an N-pixel font. Buttons answer to Alt plus
// their accelerator letter, to Space and to Enter when focused; bitmap
// buttons of the Yes and No kinds carry a tick and a cross.
#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/ui_form.h"

namespace vorlane {

// Connects to the display named by $DISPLAY; false when there is none or it
// does not answer. Must succeed before anything below is used.
bool OpenFltkDisplay();

// A window built from the description: its caption and size, centred when the
// description says so, the controls in tab order. The user closing the
// window ends Run; Escape does not close it.
std::unique_ptr<TFormView> CreateFltkFormView(const TFormDescription& form);

// Message boxes as modal dialogs: the caption as the dialog's title, the icon
// the flags ask for (stop, exclamation, information, question), the text, and
// the buttons of MB_OK, MB_OKCANCEL or MB_YESNO.
std::unique_ptr<TMessageBackend> CreateFltkMessageBackend();

}  // namespace vorlane
