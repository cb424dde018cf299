// The form description of the installer's one window, TMainForm: every UI
// backend builds the window (or the console dialogue) from this table.
#pragma once

#include "platform/ui_form.h"

namespace vorlane {

// Names of the controls the form's code addresses.
constexpr std::string_view kPackProgressBar = "PackProgressBar";
// Names of the click handlers the description binds.
constexpr std::string_view kYesBitBtnClick = "YesBitBtnClick";
constexpr std::string_view kNoBitBtnClick = "NoBitBtnClick";

const TFormDescription& MainFormDescription();

}  // namespace vorlane
