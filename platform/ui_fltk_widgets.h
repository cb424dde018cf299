// Pieces the FLTK form and dialog share. Internal to the window backend.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Pixmap.H>
#include <string>

#include "platform/ui_form.h"

namespace vorlane::fltk {

// The FLTK font for a described face (registered on first use).
Fl_Font FontFor(const TFontDescription& font);
// The pixel size for a described height.
int FontSizeFor(const TFontDescription& font);

// A push button that also clicks on Enter while focused and on Alt plus the
// accelerator letter of its caption. The caption is kept by the button.
class TButton : public Fl_Button {
public:
    TButton(int x, int y, int w, int h, std::string caption);
    int handle(int event) override;

private:
    std::string FCaption;
};

// The standard glyph of a bitmap button kind; null for bkCustom.
Fl_Pixmap* GlyphFor(TBitBtnKind kind);

}  // namespace vorlane::fltk
