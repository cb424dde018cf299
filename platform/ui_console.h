// The console dialogue: a form shown as lines of text, for use without a
// display or when asked for.
//
// Run prints the form's labels, one line each (top to bottom, then left to
// right), then asks which button to press with a prompt built from the
// buttons' captions, such as "はい(Y) / いいえ(N): ". An answer is a button's
// accelerator letter (any case), its caption with or without the accelerator
// part "(Y)", or "yes"/"no" for buttons of those kinds; anything else asks
// again. The end of the input closes the form without a click, as closing a
// window does (for a Yes/No question: No); so does an answer line longer than
// kMaxAnswerLength bytes, which only a file or a device gives. A progress bar's position is printed as a line such as
// "[#####---------------]  25%". Message boxes are not this class's concern:
// the application's standard error backend shows them as lines.
#pragma once

#include <istream>
#include <ostream>
#include <vector>

#include "platform/ui_form.h"

namespace vorlane {

// The longest answer line read, without its line end.
constexpr size_t kMaxAnswerLength = 256;

class TConsoleFormView : public TFormView {
public:
    // With answerYes the first run of the dialogue presses the Yes button
    // without asking. The streams must outlive the view.
    TConsoleFormView(const TFormDescription& form, std::istream& in, std::ostream& out, bool answerYes);

    void Run(const TClickHandler& onClick) override;
    void Close() override { FClosed = true; }
    void SetPosition(std::string_view control, int position) override;
    TCursor GetCursor() const override { return FCursor; }
    void SetCursor(TCursor cursor) override { FCursor = cursor; }

private:
    // The button the user chose; null at the end of the input.
    const TControlDescription* AskForButton();

    const TFormDescription& FForm;
    std::istream& FIn;
    std::ostream& FOut;
    bool FAnswerYes;
    bool FClosed = false;
    TCursor FCursor = crDefault;
    std::vector<const TControlDescription*> FButtons;  // by tab order
};

}  // namespace vorlane
