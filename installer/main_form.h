// TMainForm: the installer's window and its update procedure.
//
// The window asks whether to install. Yes (YesBitBtnClick) reads the install
// directory from the registry (GetInstallDir), writes every entry of the pack
// that the program carries as its resource "TARVOLENNETPACK" into that
// directory with the entry's stored last-write time (ExtractPack), starts the
// game's setup program "Setup.exe /s" there and closes; on failure it shows
// "アップデートに失敗しました。" (caption "Update") instead of starting
// anything. No (NoBitBtnClick) closes at once.
//
// The update is one transaction (installer/update_transaction.h): every entry
// is decoded straight into a staged file beside its target (memory does not
// grow with an entry's size, and the bar moves by bytes written), and only
// when all of them are staged and checked are they swapped in, so a failed or
// interrupted update leaves the game wholly old or wholly new. Entry names
// are code page 932 and become UTF-8 file names; a name that could leave the
// directory, or two that differ only in case, fail the update before
// anything is written.
//
// The cause of a failure (a folder in the way, a missing folder, a file that
// cannot be replaced, with the system's reason) goes to the diagnostics
// stream and the log; the message boxes stay as they are.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "installer/update_log.h"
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
// What GetInstallDir makes the directory end in: the backslash of the
// registry's own paths on Windows.
#ifdef _WIN32
constexpr char kPathDelimiter = '\\';
#else
constexpr char kPathDelimiter = '/';
#endif

class TUpdateTransaction;
struct TUpdatePlan;

// How a run updates, from the command line.
struct TUpdateSettings {
    std::string Target;           // non-empty: the install directory instead of INSTDIR
    bool NoSetup = false;         // do not start the setup program
    TUpdateLog* Log = nullptr;    // where the log goes; null: no log
    std::ostream* Diagnostics = nullptr;  // where causes are told; null: standard error
    // Entries decoded at once, each on a worker thread with its own load of
    // the pack (0: one per core). 1, one entry after the other on this
    // thread, unless the command line says otherwise (its default is 0).
    int Jobs = 1;
};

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

    // The target of the settings, else INSTDIR under
    // HKEY_CURRENT_USER\Software\Brackenfold\Tarvolen; ending in
    // kPathDelimiter; empty when the key or value is missing or the value is
    // not a string.
    std::string GetInstallDir();
    // Updates dir (empty or ending in kPathDelimiter) with every entry of the
    // pack in resource resourceName, as one transaction, after finishing or undoing
    // an interrupted update found there. True when every entry is in place.
    // Errors of the pack and the names are shown with the standard exception
    // display and give false; failures of the files give false, their cause
    // told on the diagnostics stream and in the log.
    bool ExtractPack(const std::string& dir, std::string_view resourceName);

    TUpdateSettings Settings;
    TVoPack* AddPack;  // owned by the form

protected:
    // The pack resource as a stream (TResourceStream); null when no stream
    // can be had. May throw the resource layer's EResNotFound.
    virtual std::unique_ptr<TStream> OpenResourceStream(std::string_view name);
    // Starts the setup program (StartProcess); false when it cannot be started.
    virtual bool StartSetup(const std::string& path, const std::vector<std::string>& arguments);

private:
    // Decodes every entry of plan into a staged file of update, reading the
    // pack AddPack holds (more loads of it from resourceName for -j above 1).
    // False after telling why the first entry that failed did.
    bool StageEntries(TUpdateTransaction& update, const TUpdatePlan& plan, std::string_view resourceName);
    // Tells the cause of a failure on the diagnostics stream and in the log.
    void TellCause(const std::string& cause);
    void SetBar(int percent);

    TFormView& FView;
    std::unique_ptr<TStream> FPackStream;  // lent to AddPack while a pack is open
    bool FUpdateFailed = false;
    int64_t FBytesDone = 0;   // of the update in progress
    int64_t FBytesTotal = 0;
    int FBarPosition = -1;
};

// The one main window while the program runs.
extern TMainForm* MainForm;

}  // namespace vorlane
