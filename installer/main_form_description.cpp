/*
 * Holds the installer window's layout as constant data: the form's caption, position, size and
 * font, and six controls, with MainFormDescription handing out the single table. The six are three
 * labels in a larger font, a progress bar running from 0 to 100, and Yes and No buttons. Tab order
 * visits the Yes button first, then No, then the progress bar.
 */
#include "installer/main_form_description.h"

namespace vorlane {

namespace {

// Designed at 96 dots per inch with a 12-pixel text height, not scaled.
constexpr TFontDescription kFormFont = {"ＭＳ Ｐゴシック", -12, kShiftJisCharset};
// The labels set ParentFont false so that they take this larger font instead of the form's.
constexpr TFontDescription kLabelFont = {"ＭＳ Ｐゴシック", -15, kShiftJisCharset};

// Left, top, width, height in pixels.
constexpr TControlDescription kControls[] = {
    {.Name = "Label1", .Kind = ckLabel, .Left = 8, .Top = 8, .Width = 204, .Height = 15,
     .Caption = "Tarvolen RudazuriZezezarを", .ParentFont = false, .Font = kLabelFont},
    {.Name = "Label2", .Kind = ckLabel, .Left = 8, .Top = 28, .Width = 126, .Height = 15,
     .Caption = "インストールします。", .ParentFont = false, .Font = kLabelFont},
    {.Name = "Label3", .Kind = ckLabel, .Left = 8, .Top = 48, .Width = 85, .Height = 15,
     .Caption = "よいですか？", .ParentFont = false, .Font = kLabelFont},
    {.Name = kPackProgressBar, .Kind = ckProgressBar, .Left = 8, .Top = 72, .Width = 265, .Height = 21,
     .TabOrder = 2, .Min = 0, .Max = 100},
    {.Name = "YesBitBtn", .Kind = ckBitBtn, .Left = 116, .Top = 104, .Width = 75, .Height = 25,
     .Caption = "はい(&Y)", .TabOrder = 0, .ButtonKind = bkYes, .OnClick = kYesBitBtnClick},
    {.Name = "NoBitBtn", .Kind = ckBitBtn, .Left = 200, .Top = 104, .Width = 75, .Height = 25,
     .Caption = "いいえ(&N)", .TabOrder = 1, .ButtonKind = bkNo, .OnClick = kNoBitBtnClick},
};

constexpr TFormDescription kMainForm = {
    .Name = "MainForm",
    .Caption = "Tarvolen",
    .Left = 417, .Top = 115, .Width = 291, .Height = 168,
    .Centered = true,
    .Font = kFormFont,
    .Controls = kControls,
};

}  // namespace

// The reference stays valid for the whole run, since kMainForm has static storage duration.
const TFormDescription& MainFormDescription() { return kMainForm; }

}  // namespace vorlane
