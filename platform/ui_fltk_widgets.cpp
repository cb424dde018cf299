#include "platform/ui_fltk_widgets.h"

#include <FL/Fl.H>
#include <map>

namespace vorlane::fltk {

namespace {

// Faces of the original platform and the local faces drawn in their place.
struct TFaceMapping {
    std::string_view Described;
    const char* Local;  // FLTK's Xft names: a leading ' ' means no style
};
constexpr TFaceMapping kFaces[] = {
    {"ＭＳ Ｐゴシック", " IPAPGothic"},
    {"ＭＳ ゴシック", " IPAGothic"},
};

// Tick and cross, 12 x 12.
const char* const kYesGlyph[] = {
    "12 12 2 1", "  c None", "g c #00A000",
    "            ", "          g ", "         gg ", "        ggg ", " g     ggg  ", " gg   ggg   ",
    " ggg ggg    ", "  ggggg     ", "   ggg      ", "    g       ", "            ", "            ",
};
const char* const kNoGlyph[] = {
    "12 12 2 1", "  c None", "r c #D00000",
    "            ", " rr      rr ", " rrr    rrr ", "  rrr  rrr  ", "   rrrrrr   ", "    rrrr    ",
    "    rrrr    ", "   rrrrrr   ", "  rrr  rrr  ", " rrr    rrr ", " rr      rr ", "            ",
};

}  // namespace

Fl_Font FontFor(const TFontDescription& font) {
    static std::map<std::string, Fl_Font> registered;
    std::string local(1, ' ');  // FLTK reads a leading space as "plain style"
    local += font.Name;
    for (const TFaceMapping& face : kFaces)
        if (face.Described == font.Name) local = face.Local;
    const auto [it, added] = registered.try_emplace(local, static_cast<Fl_Font>(FL_FREE_FONT + registered.size()));
    if (added) Fl::set_font(it->second, it->first.c_str());  // FLTK keeps the pointer; the map node stays put
    return it->second;
}

int FontSizeFor(const TFontDescription& font) { return font.Height < 0 ? -font.Height : font.Height; }

TButton::TButton(int x, int y, int w, int h, std::string caption)
    : Fl_Button(x, y, w, h), FCaption(std::move(caption)) {
    label(FCaption.c_str());
    if (const char accelerator = AcceleratorOf(FCaption)) shortcut(FL_ALT | accelerator);
}

int TButton::handle(int event) {
    if (event == FL_KEYBOARD && Fl::focus() == this && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

Fl_Pixmap* GlyphFor(TBitBtnKind kind) {
    static Fl_Pixmap yes(kYesGlyph);
    static Fl_Pixmap no(kNoGlyph);
    switch (kind) {
        case bkYes: return &yes;
        case bkNo: return &no;
        case bkCustom: break;
    }
    return nullptr;
}

}  // namespace vorlane::fltk
