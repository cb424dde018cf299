/*
 * Shows a form description as text on an input and an output stream. The constructor collects the
 * buttons in tab order. Run prints the labels by position, then keeps asking for a button until
 * Close sets FClosed or the input ends, and passes each chosen button's OnClick name to the
 * handler. SetPosition draws a progress bar as a text line.
 */
#include "platform/ui_console.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace vorlane {

namespace {

constexpr int kBarWidth = 20;

// Reads one line of at most kMaxAnswerLength bytes, without its "\n", into
// line (the last line may lack its "\n"). False at the end of the input, and
// for a longer line: nobody types
// that much, it is a file or a device (/dev/zero has no line end at all), and
// reading on would take memory or time without end.
bool ReadAnswerLine(std::istream& in, std::string& line) {
    line.clear();
    for (char c = 0; in.get(c);) {
        if (c == '\n') return true;
        // The check comes before the append, so a line may hold exactly kMaxAnswerLength bytes,
        // and the next byte that is not a newline refuses it.
        if (line.size() == kMaxAnswerLength) return false;
        line += c;
    }
    // At end of input a partial last line still counts; reading nothing at all means the end.
    return !line.empty();
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string LowerAscii(std::string_view s) {
    std::string lower(s);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// "はい(&Y)" answers to "y", "はい(y)", "はい" and, for a Yes button, "yes".
bool Answers(const TControlDescription& button, std::string_view answer) {
    const std::string given = LowerAscii(answer);
    const std::string caption = LowerAscii(StripAccelerator(button.Caption));
    // With no '(' in the caption, find gives npos and bare is the whole caption.
    const std::string bare = caption.substr(0, caption.find('('));
    const char accelerator = AcceleratorOf(button.Caption);
    return (accelerator != 0 && given == std::string(1, accelerator)) || given == caption || given == bare ||
           (button.ButtonKind == bkYes && given == "yes") || (button.ButtonKind == bkNo && given == "no");
}

}  // namespace

TConsoleFormView::TConsoleFormView(const TFormDescription& form, std::istream& in, std::ostream& out,
                                   bool answerYes)
    : FForm(form), FIn(in), FOut(out), FAnswerYes(answerYes) {
    for (const TControlDescription& control : form.Controls)
        if (control.Kind == ckBitBtn) FButtons.push_back(&control);
    // The sort is stable, so buttons with equal TabOrder keep their order in the description.
    // FButtons points into the form, which the view holds by reference.
    std::ranges::stable_sort(FButtons, {}, &TControlDescription::TabOrder);
}

void TConsoleFormView::Run(const TClickHandler& onClick) {
    std::vector<const TControlDescription*> labels;
    for (const TControlDescription& control : FForm.Controls)
        if (control.Kind == ckLabel) labels.push_back(&control);
    std::ranges::stable_sort(labels, [](auto* a, auto* b) { return std::tie(a->Top, a->Left) < std::tie(b->Top, b->Left); });
    for (const TControlDescription* label : labels) FOut << StripAccelerator(label->Caption) << '\n';

    while (!FClosed) {
        const TControlDescription* chosen = nullptr;
        if (FAnswerYes) {
            // The flag is cleared before use, so only the first pass answers Yes; without a Yes
            // button the user is asked.
            FAnswerYes = false;
            const auto yes = std::ranges::find(FButtons, bkYes, &TControlDescription::ButtonKind);
            if (yes != FButtons.end()) chosen = *yes;
        }
        if (!chosen) chosen = AskForButton();
        if (!chosen) {
            FClosed = true;
            break;
        }
        // A button with no handler name does nothing, and the dialogue asks again; a handler ends
        // the loop by calling Close.
        if (!chosen->OnClick.empty()) onClick(chosen->OnClick);
    }
    FOut.flush();
}

const TControlDescription* TConsoleFormView::AskForButton() {
    // With no buttons there is nothing to ask, so Run closes right after the labels.
    if (FButtons.empty()) return nullptr;
    for (;;) {
        for (size_t i = 0; i < FButtons.size(); ++i)
            FOut << (i ? " / " : "") << StripAccelerator(FButtons[i]->Caption);
        FOut << ": " << std::flush;
        std::string line;
        if (!ReadAnswerLine(FIn, line)) {
            FOut << '\n';
            return nullptr;
        }
        const std::string_view answer = TrimBlanks(line);
        for (const TControlDescription* button : FButtons)
            if (Answers(*button, answer)) return button;
    }
}

void TConsoleFormView::SetPosition(std::string_view control, int position) {
    const auto it = std::ranges::find(FForm.Controls, control, &TControlDescription::Name);
    // Max <= Min is skipped, which keeps the division below from dividing by zero.
    if (it == FForm.Controls.end() || it->Kind != ckProgressBar || it->Max <= it->Min) return;
    const int clamped = std::clamp(position, it->Min, it->Max);
    // Example: Min 0, Max 200 and position 50 give 25 percent and 5 filled cells of 20.
    const int percent = (clamped - it->Min) * 100 / (it->Max - it->Min);
    const int filled = percent * kBarWidth / 100;
    FOut << '[' << std::string(filled, '#') << std::string(kBarWidth - filled, '-') << "] ";
    // The padding right-aligns the percentage in three columns.
    FOut << std::string(percent < 10 ? 2 : percent < 100 ? 1 : 0, ' ') << percent << "%\n" << std::flush;
}

}  // namespace vorlane
