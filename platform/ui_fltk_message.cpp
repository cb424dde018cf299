/*
 * Shows a modal FLTK message box and returns the ID of the button pressed. ShowMessageBox measures
 * the text in the dialog font. It lays out an optional drawn icon, the text and a centred row of
 * buttons chosen by the flags' button bits, then pumps events until the dialog hides. Each
 * button's callback writes its ID through a pointer to the local result and hides the dialog;
 * closing the window leaves the preset close result.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui_window.h"
#include "platform/ui_fltk_widgets.h"

namespace vorlane {

namespace {

constexpr TFontDescription kDialogFont = {"ＭＳ Ｐゴシック", -12};
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
// Keeps a short message from producing a narrow dialog.
constexpr int kMinimumTextWidth = 120;

struct TDialogButton {
    const char* Caption;
    int Result;
};

std::vector<TDialogButton> ButtonsFor(uint32_t flags) {
    switch (flags & MB_BUTTON_MASK) {
        case MB_OKCANCEL: return {{"OK", IDOK}, {"キャンセル", IDCANCEL}};
        case MB_YESNO: return {{"はい(&Y)", IDYES}, {"いいえ(&N)", IDNO}};
        // Any other button bits give a single OK button.
        default: return {{"OK", IDOK}};
    }
}

// The result when the dialog is closed without a button: Cancel or No where
// there is one, else OK.
int CloseResultFor(uint32_t flags) {
    switch (flags & MB_BUTTON_MASK) {
        case MB_OKCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        default: return IDOK;
    }
}

// The icon the flags ask for, drawn: a red disc with a cross (stop), a yellow
// triangle with "!" (exclamation), a blue disc with "i" or "?".
class TIconBox : public Fl_Widget {
public:
    TIconBox(int x, int y, uint32_t icon) : Fl_Widget(x, y, kIconSize, kIconSize), FIcon(icon) {}

    void draw() override {
        const int cx = x() + w() / 2, cy = y() + h() / 2;
        // Any icon value other than exclamation and stop draws the blue disc, with "?" for
        // question and "i" otherwise.
        if (FIcon == MB_ICONEXCLAMATION) {
            fl_color(fl_rgb_color(250, 200, 0));
            fl_polygon(cx, y() + 1, x() + w() - 1, y() + h() - 2, x() + 1, y() + h() - 2);
            DrawSymbol("!", FL_BLACK, cy + 3);
            return;
        }
        fl_color(FIcon == MB_ICONSTOP ? fl_rgb_color(210, 30, 30) : fl_rgb_color(30, 90, 200));
        fl_pie(x() + 1, y() + 1, w() - 2, h() - 2, 0, 360);
        if (FIcon == MB_ICONSTOP) {
            fl_color(FL_WHITE);
            fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
            fl_line(cx - 7, cy - 7, cx + 7, cy + 7);
            fl_line(cx + 7, cy - 7, cx - 7, cy + 7);
            // Line style is global FLTK drawing state, so it is reset before returning.
            fl_line_style(0);
            return;
        }
        DrawSymbol(FIcon == MB_ICONQUESTION ? "?" : "i", FL_WHITE, cy);
    }

private:
    void DrawSymbol(const char* symbol, Fl_Color color, int cy) {
        fl_color(color);
        fl_font(FL_HELVETICA_BOLD, 20);
        fl_draw(symbol, x(), cy - 10, w(), 20, FL_ALIGN_CENTER);
    }

    uint32_t FIcon;
};

class TFltkMessageBackend : public TMessageBackend {
public:
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override;
};

int TFltkMessageBackend::ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) {
    const std::string body(text);
    const Fl_Font font = fltk::FontFor(kDialogFont);
    const int size = fltk::FontSizeFor(kDialogFont);
    int textWidth = 0, textHeight = 0;
    fl_font(font, size);
    // A zero width measures without wrapping, so only the text's own line breaks count.
    fl_measure(body.c_str(), textWidth, textHeight, 0);
    textWidth = std::max(textWidth, kMinimumTextWidth);

    const uint32_t icon = flags & MB_ICON_MASK;
    // Example: with an icon the text starts at 12 + 32 + 12 = 56; without one, at 12.
    const int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    const std::vector<TDialogButton> buttons = ButtonsFor(flags);
    // Example: two buttons take 2 × 83 − 8 = 158 pixels.
    const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int width = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    const int bodyHeight = std::max(icon ? kIconSize : 0, textHeight);
    // Example: an icon and 14-pixel text give a 32-pixel body and a dialog 12 + 32 + 12 + 25 + 12
    // = 93 pixels high.
    const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

    // Preset, so closing the dialog without a button returns the close result.
    int result = CloseResultFor(flags);
    // The window is the open group until end(), so the widgets created with new become its
    // children.
    Fl_Window dialog((Fl::w() - width) / 2, (Fl::h() - height) / 2, width, height);
    dialog.copy_label(std::string(caption).c_str());
    if (icon) new TIconBox(kMargin, kMargin + (bodyHeight - kIconSize) / 2, icon);
    // FLTK keeps only a pointer to body, which is declared before the dialog and so outlives it.
    auto* message = new Fl_Box(textLeft, kMargin + (bodyHeight - textHeight) / 2, textWidth, textHeight, body.c_str());
    message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    message->labelfont(font);
    message->labelsize(size);

    struct TClick {
        Fl_Window* Dialog;
        int* Result;
        int Value;
    };
    std::vector<TClick> clicks;
    // Reserved so that the &clicks.back() handed to each callback stays valid as later buttons are
    // added.
    clicks.reserve(buttons.size());
    // Centres the button row in the dialog.
    int left = (width - buttonsWidth) / 2;
    for (const TDialogButton& b : buttons) {
        auto* button = new fltk::TButton(left, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, b.Caption);
        button->labelfont(font);
        button->labelsize(size);
        clicks.push_back({&dialog, &result, b.Result});
        // A captureless lambda converts to FLTK's plain function callback; the click record
        // carries the state.
        button->callback([](Fl_Widget*, void* data) {
            const auto* click = static_cast<TClick*>(data);
            *click->Result = click->Value;
            click->Dialog->hide();
        }, &clicks.back());
        left += kButtonWidth + kButtonGap;
    }
    dialog.end();
    // A modal window takes the application's input while it is shown.
    dialog.set_modal();
    dialog.show();
    while (dialog.shown()) Fl::wait();
    return result;
}

}  // namespace

std::unique_ptr<TMessageBackend> CreateWindowMessageBackend() { return std::make_unique<TFltkMessageBackend>(); }

}  // namespace vorlane
