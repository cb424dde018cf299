// TMainForm: the installer's window and its update procedure.
//
// The window asks whether to install. Yes (YesBitBtnClick) reads the install
// directory from the registry (GetInstallDir), writes every entry of the pack
// that the program carries as its resource "TARVOLENNETPACK" into that
// directory with the entry's stored last-write time (ExtractPack,
// CopyEntryToFile), starts the game's setup program "Setup.exe /s" there and
// closes; on failure it shows "アップデートに失敗しました。" (caption
// "Update") instead of starting anything. No (NoBitBtnClick) closes at once.
//
// Writing is safe: every entry goes to a temporary file in the install
// directory that replaces a file of the entry's name only once it is complete
// and has its time, so a failed update leaves each file either as it was or
// fully written. Entry names are code page 932 and become UTF-8 file names; a
// name that could leave the directory fails the update before anything is
// written for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pack/vopack.h"
#include "platform/component.h"
#include "platform/stream.h"
#include "platform/ui_form.h"

namespace vorlane {

constexpr std::string_view kPackResourceName = "TARVOLENNETPACK";
constexpr std::string_view kRegistryKey = "Software\\Brackenfold\\Tarvolen";
constexpr std::string_view kInstallDirValue = "INSTDIR";
constexpr std::string_view kSetupProgram = "Setup.exe";
constexpr std::string_view kSetupSwitch = "/s";
constexpr char kPathDelimiter = '/';
// The copy moves an entry in blocks of this many bytes.
constexpr int64_t kCopyBlockSize = 0x80000;

class TMainForm : public TComponent {
public:
    // The form on view, which was built from MainFormDescription() and must
    // outlive the form. Creates AddPack (CrcMode cmPackAll, ReadOnly).
    TMainForm(TComponent* owner, TFormView& view);
    ~TMainForm() override;

    // Shows the window and handles it until it closes.
    void Run();
    // True once an update was tried and failed (the program's exit status).
    bool UpdateFailed() const { return FUpdateFailed; }

    // The Yes and No handlers the form description binds.
    void YesBitBtnClick(TComponent* sender);
    void NoBitBtnClick(TComponent* sender);

    // INSTDIR under HKEY_CURRENT_USER\Software\Brackenfold\Tarvolen, ending in
    // "/"; empty when the key or value is missing or the value is not a string.
    std::string GetInstallDir();
    // Writes every entry of the pack in resource resourceName into dir (empty
    // or ending in "/"), advancing PackProgressBar once per entry. True when
    // every entry was written. Errors are shown with the standard exception
    // display and give false; a file that cannot be created, an entry that
    // cannot be opened or copied give false without a message.
    bool ExtractPack(const std::string& dir, std::string_view resourceName);
    // Copies the decoded bytes of an open entry of AddPack to file in blocks
    // of kCopyBlockSize. False when the block cannot be had, a read delivers
    // less than asked or a write takes less than given.
    bool CopyEntryToFile(TStream& file, VoFILE* handle);

    TVoPack* AddPack;  // owned by the form

protected:
    // The pack resource as a stream (TResourceStream); null when no stream
    // can be had. May throw the resource layer's EResNotFound.
    virtual std::unique_ptr<TStream> OpenResourceStream(std::string_view name);
    // Starts the setup program (StartProcess).
    virtual void StartSetup(const std::string& path, const std::vector<std::string>& arguments);

private:
    // Writes entry index into dir. False as ExtractPack's silent failures;
    // throws for an unsafe name.
    bool ExtractEntry(const std::string& dir, int32_t index);

    TFormView& FView;
    std::unique_ptr<TStream> FPackStream;  // lent to AddPack while a pack is open
    bool FUpdateFailed = false;
};

// The one main window while the program runs.
extern TMainForm* MainForm;

}  // namespace vorlane
