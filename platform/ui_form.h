// Forms: a window described as data, and the view that a UI backend builds
// from that description.
//
// A form description lists the window's properties and its controls with
// their geometry (pixels at 96 dots per inch), captions and fonts; every
// backend (window, console, test recorder) is built from the same
// description, so that what the user sees has one source. A caption's "&"
// marks the following character as the control's accelerator ("&&" is a
// literal "&").
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vorlane {

// Heights in pixels: negative gives the character height without internal
// leading, positive the cell height with it.
// Character sets numbered as on Windows, where they choose the glyphs a
// face is asked for.
constexpr int kDefaultCharset = 1;
constexpr int kShiftJisCharset = 128;

struct TFontDescription {
    std::string_view Name{};
    int Height = 0;
    int Charset = kDefaultCharset;
};

enum TControlKind { ckLabel, ckProgressBar, ckBitBtn };
// A bitmap button's kind gives its standard glyph.
enum TBitBtnKind { bkCustom, bkYes, bkNo };

struct TControlDescription {
    std::string_view Name{};
    TControlKind Kind = ckLabel;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string_view Caption{};
    bool ParentFont = true;   // else Font below
    TFontDescription Font{};
    int TabOrder = -1;        // -1: takes no focus
    TBitBtnKind ButtonKind = bkCustom;
    std::string_view OnClick{}; // name of the form's click handler; empty: none
    int Min = 0, Max = 100;   // progress bar range
};

struct TFormDescription {
    std::string_view Name{};
    std::string_view Caption{};
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Centered = false;    // centred on the screen, overriding Left and Top
    TFontDescription Font{};
    std::span<const TControlDescription> Controls{};
};

// The caption as shown where accelerators cannot be underlined: "&" markers
// removed ("&&" becomes "&").
std::string StripAccelerator(std::string_view caption);
// The accelerator character of a caption, lower-cased ASCII; 0 when none.
char AcceleratorOf(std::string_view caption);

// The screen cursor.
enum TCursor : int { crDefault = 0, crHourGlass = -11 };

// What a form's code sees of its window. One thread: the view calls the click
// handler from inside Run, and the handler may call the other operations.
class TFormView {
public:
    // Called with the OnClick name of the clicked control.
    using TClickHandler = std::function<void(std::string_view handler)>;

    virtual ~TFormView() = default;

    // Shows the form and handles the user's input until the form is closed
    // (by Close, or by the user closing the window). Exceptions thrown by the
    // click handler pass out of Run.
    virtual void Run(const TClickHandler& onClick) = 0;
    // Closes the form; Run returns once the running handler is done.
    virtual void Close() = 0;
    // Sets a progress bar's position (clamped to its range) and shows it at
    // once, without handling input.
    virtual void SetPosition(std::string_view control, int position) = 0;
    virtual TCursor GetCursor() const = 0;
    // Shows the cursor at once, without handling input.
    virtual void SetCursor(TCursor cursor) = 0;
};

}  // namespace vorlane
