/*
 * Builds an FLTK double-buffered window from a form description and runs it as a TFormView. The
 * constructor adds labels, progress bars and buttons in tab order. Caption strings and click
 * targets live in reserved vectors so that the pointers FLTK holds stay valid. Run stores the
 * click handler, shows the window and pumps events until the window is hidden. A handler's
 * exception is saved by the button callback, closes the window, and is rethrown by Run.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>
#include <FL/x.H>
#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui_window.h"
#include "platform/ui_fltk_widgets.h"

namespace vorlane {

namespace {

// The system button-face and progress colours of the original look.
const Fl_Color kButtonFace = fl_rgb_color(240, 240, 240);
const Fl_Color kProgressFill = fl_rgb_color(6, 176, 37);

class TFltkFormView : public TFormView {
public:
    explicit TFltkFormView(const TFormDescription& form);

    void Run(const TClickHandler& onClick) override;
    void Close() override { FWindow.hide(); }
    void SetPosition(std::string_view control, int position) override;
    TCursor GetCursor() const override { return FCursor; }
    void SetCursor(TCursor cursor) override;

private:
    // The callback data for one button: the view to reach, and the OnClick name, which views into
    // the description.
    struct TClickTarget {
        TFltkFormView* View;
        std::string_view Handler;
    };

    void AddControl(const TControlDescription& control);
    static void OnButton(Fl_Widget*, void* data);
    static void OnWindow(Fl_Widget* window, void*);

    const TFormDescription& FForm;
    Fl_Double_Window FWindow;
    std::vector<std::string> FCaptions;          // label texts, kept alive for FLTK
    std::vector<TClickTarget> FTargets;          // one per button, stable addresses
    // The transparent comparator lets find take a string_view; the keys view the control names in
    // the description.
    std::map<std::string_view, Fl_Progress*, std::less<>> FProgressBars;
    const TClickHandler* FOnClick = nullptr;
    std::exception_ptr FError;  // thrown by a handler, rethrown by Run
    TCursor FCursor = crDefault;
};

TFltkFormView::TFltkFormView(const TFormDescription& form)
    : FForm(form), FWindow(form.Left, form.Top, form.Width, form.Height) {
    FWindow.copy_label(std::string(form.Caption).c_str());
    FWindow.color(kButtonFace);
    FWindow.callback(OnWindow, this);
    // Example: a 1920-pixel-wide screen and a 400-pixel-wide form put the left edge at 760.
    if (form.Centered) FWindow.position((Fl::w() - form.Width) / 2, (Fl::h() - form.Height) / 2);

    // Children in tab order (FLTK moves the focus in child order), the
    // controls that take no focus first.
    std::vector<const TControlDescription*> order;
    for (const TControlDescription& control : form.Controls) order.push_back(&control);
    std::ranges::stable_sort(order, {}, &TControlDescription::TabOrder);
    // Reserving the full control count means no push_back in AddControl reallocates, so the c_str
    // pointers and &FTargets.back() handed to FLTK stay valid.
    FCaptions.reserve(order.size());
    FTargets.reserve(order.size());
    for (const TControlDescription* control : order) AddControl(*control);
    FWindow.end();
}

void TFltkFormView::AddControl(const TControlDescription& control) {
    const TFontDescription& font = control.ParentFont ? FForm.Font : control.Font;
    const int x = control.Left, y = control.Top, w = control.Width, h = control.Height;
    Fl_Widget* widget = nullptr;
    switch (control.Kind) {
        case ckLabel: {
            FCaptions.push_back(StripAccelerator(control.Caption));
            auto* box = new Fl_Box(x, y, w, h, FCaptions.back().c_str());
            box->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
            widget = box;
            break;
        }
        case ckProgressBar: {
            auto* bar = new Fl_Progress(x, y, w, h);
            bar->minimum(static_cast<float>(control.Min));
            bar->maximum(static_cast<float>(control.Max));
            bar->value(static_cast<float>(control.Min));
            bar->color(FL_WHITE);
            bar->selection_color(kProgressFill);
            bar->box(FL_DOWN_BOX);
            // With duplicate names the first bar keeps the name, because emplace does not replace
            // an entry.
            FProgressBars.emplace(control.Name, bar);
            widget = bar;
            break;
        }
        case ckBitBtn: {
            auto* button = new fltk::TButton(x, y, w, h, std::string(control.Caption));
            // Only button kinds that have a glyph get an image beside the caption.
            if (Fl_Pixmap* glyph = fltk::GlyphFor(control.ButtonKind)) {
                button->image(glyph);
                button->align(FL_ALIGN_IMAGE_NEXT_TO_TEXT);
            }
            FTargets.push_back({this, control.OnClick});
            button->callback(OnButton, &FTargets.back());
            widget = button;
            break;
        }
    }
    widget->labelfont(fltk::FontFor(font));
    widget->labelsize(fltk::FontSizeFor(font));
    // A negative TabOrder keeps the widget out of keyboard focus.
    if (control.TabOrder < 0) widget->clear_visible_focus();
}

void TFltkFormView::Run(const TClickHandler& onClick) {
    // The handler pointer is valid only during Run; clearing it afterwards makes OnButton ignore
    // clicks outside Run.
    FOnClick = &onClick;
    FWindow.show();
    while (FWindow.shown()) Fl::wait();
    FOnClick = nullptr;
    // exchange empties FError, so a later Run does not rethrow the same exception.
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
}

// An exception must not unwind through FLTK's event code: it closes the form
// and leaves Run from there.
void TFltkFormView::OnButton(Fl_Widget*, void* data) {
    const auto* target = static_cast<TClickTarget*>(data);
    TFltkFormView* view = target->View;
    if (!view->FOnClick || target->Handler.empty()) return;
    try {
        (*view->FOnClick)(target->Handler);
    } catch (...) {
        view->FError = std::current_exception();
        // Hiding the window ends the wait loop in Run, which then rethrows.
        view->FWindow.hide();
    }
}

// The window manager's close button closes the form; Escape, which FLTK
// would also deliver here, does not.
void TFltkFormView::OnWindow(Fl_Widget* window, void*) {
    // FLTK delivers Escape to the window callback as a shortcut event.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    window->hide();
}

void TFltkFormView::SetPosition(std::string_view control, int position) {
    const auto it = FProgressBars.find(control);
    if (it == FProgressBars.end()) return;
    Fl_Progress* bar = it->second;
    // A position outside the bar's range is clamped, and an unknown name is ignored.
    bar->value(std::clamp(static_cast<float>(position), bar->minimum(), bar->maximum()));
    // Flushing draws the change at once instead of at the next Fl::wait.
    Fl::flush();
}

void TFltkFormView::SetCursor(TCursor cursor) {
    FCursor = cursor;
    // Only the hourglass maps to FLTK's wait cursor; any other value shows the default.
    FWindow.cursor(cursor == crHourGlass ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    Fl::flush();
}

}  // namespace

bool OpenWindowDisplay() {
    // With null, XOpenDisplay uses the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    fl_open_display(display);  // FLTK takes this connection over
    Fl::background(240, 240, 240);
    return true;
}

std::unique_ptr<TFormView> CreateWindowFormView(const TFormDescription& form) {
    return std::make_unique<TFltkFormView>(form);
}

}  // namespace vorlane
