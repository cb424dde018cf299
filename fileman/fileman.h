// TFileMan: one way for an application to open its data files, whether they
// lie in a pack or in a directory.
//
// The application names a file and gets a read-only stream on it: a memory
// copy of the decoded entry in pack mode, a file stream in directory mode.
// Switching the source changes no calling code. The file manager remembers
// every stream it handed out with the code address that asked for it, and
// reports through OnError:
//   "FileOpenErr Call(%08x) [name]"  a pack entry that could not be opened;
//   "NotClose %08x:Call(%08x)"       at destruction, per stream never closed
//                                    (newest first), stream address first.
// Addresses print with at least eight lowercase hex digits; longer ones in
// full. Without an OnError handler nothing is reported.
//
// Modes: unset (after construction and Finish), pack mode, directory mode.
// Directory names are kept with a trailing "/".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/stream.h"

namespace vorlane {

class TVoPack;

// One stream handed out by Open and not closed yet.
struct TFilePointer {
    const TStream* Stream = nullptr;
    uintptr_t Caller = 0;  // the code address that called Open
};

class TFileMan : public TComponent {
public:
    using TErrorEvent = std::function<void(TFileMan* sender, const std::string& message)>;

    explicit TFileMan(TComponent* owner);
    // Reports unclosed streams (without destroying them: they are the
    // callers'), then destroys a pack the file manager created itself.
    ~TFileMan() override;

    // Pack mode on a pack file of its own (ReadOnly, cmNon). An empty path
    // succeeds without opening anything; every Open then fails. False, and
    // unset, when the pack cannot be opened.
    bool InitPack(const std::string& path);
    // Pack mode on a pack someone else owns; never destroyed by the file
    // manager, forgotten when it goes away. False (and unset) for null.
    bool InitPack(TVoPack* pack);
    // Directory mode; names are taken relative to directory ("" = the current
    // directory). Always true.
    bool InitDir(const std::string& directory);
    // Back to unset; streams handed out stay valid and listed.
    void Finish();

    // A new read-only stream on name from the current source, or null (unset,
    // no such entry, failed CRC check, file that cannot be opened). The
    // caller owns it and gives it back with Close.
    [[nodiscard]] __attribute__((noinline)) std::unique_ptr<TStream> Open(const std::string& name);
    // Forgets and destroys the stream (whatever its origin); stream becomes null.
    void Close(std::unique_ptr<TStream>& stream);
    // True when name is available from the current source.
    bool FileIsExist(const std::string& name) const;
    bool ChkIsPack() const { return FInitialized && FPack != nullptr; }

    TVoPack* GetPack() const { return FPack; }
    void SetPack(TVoPack* pack) { InitPack(pack); }
    // The directory as set, without the trailing separator.
    std::string GetDir() const;
    void SetDir(const std::string& directory) { InitDir(directory); }
    const TErrorEvent& GetOnError() const { return FOnError; }
    void SetOnError(TErrorEvent handler) { FOnError = std::move(handler); }

    bool AddPointerList(const TFilePointer& pointer);
    // Removes the oldest record for the same stream; false when none.
    bool DelPointerList(const TFilePointer& pointer);
    const std::vector<TFilePointer>& PointerList() const { return FPointerList; }

protected:
    // Forgets the pack when it is destroyed by its owner.
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::unique_ptr<TStream> OpenFromSource(const std::string& name);
    void ReportUnclosedStreams();

    bool FInitialized = false;
    bool FOwnsPack = false;
    TVoPack* FPack = nullptr;
    std::string FDirectory;  // with its trailing "/", or empty
    std::vector<TFilePointer> FPointerList;  // oldest first
    TErrorEvent FOnError;
};

namespace vofileman {
// Puts TFileMan on the component palette page "Vorlane".
void Register();
}  // namespace vofileman

// "%08x" for an address of any width: at least eight lowercase digits.
std::string FormatAddress(uintptr_t address);

}  // namespace vorlane
