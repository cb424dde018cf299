// TVoPack: the pack component. It owns the pack stream (unless a caller lent
// it) and an in-memory copy of the header and file table; it creates new
// packs, loads packs from a file or a caller's stream, answers questions about
// entries, verifies CRCs, and finishes a pack by writing header, table and
// pack CRC back. Format: pack/pack_format.h.
//
// States: closed (after construction, EndPack or a failed load); open for
// reading (ReadOnly loads, and every LoadPackStream); open for writing
// (NewPack, or LoadPack with ReadOnly false). Every open or create first ends
// the pack that is open, except NewPack while ReadOnly, which refuses before
// touching it. EndPack writes only a pack whose in-memory state was changed.
//
// Failure: operations report by their result (false, nullopt, 0, -1) and never
// throw; stream errors are absorbed. The one message shown is the pack-CRC
// mismatch on load under cmPackAll ("Packﾌｧｲﾙが壊れています。", caption
// "CRCｴﾗｰ", stop icon, through Application().MessageBox). A load never
// allocates more than the stream holds.
//
// One thread at a time: all operations share one stream position and one
// CRC table. OnProgress handlers run synchronously inside the operation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/crc.h"
#include "pack/pack_format.h"
#include "platform/component.h"
#include "platform/stream.h"

namespace vorlane {

class TVoPack : public TComponent {
public:
    // Called with the pack; the percentage is read from GetProgress().
    using TProgressEvent = std::function<void(TVoPack* sender)>;

    // ReadOnly true, CrcMode cmNon, no pack open, no progress handler.
    explicit TVoPack(TComponent* owner);
    // Ends an open pack (writing it back if it was changed), without calling
    // OnProgress.
    ~TVoPack() override;

    // --- Opening and finishing -------------------------------------------

    // Creates (or replaces) the file at path as an empty version 0x0300 pack
    // open for writing. False when ReadOnly (an open pack stays open) or when
    // the file cannot be created or its header written (no pack open then).
    bool NewPack(const std::string& path);
    // Opens the pack file at path, for reading while ReadOnly, else for
    // reading and writing; writes are denied to others. False when the file
    // cannot be opened or LoadMain refuses it (no pack open then).
    bool LoadPack(const std::string& path);
    // Opens a pack held in a caller's stream, read-only: false when ReadOnly
    // is false or stream is null. The stream stays the caller's and must
    // outlive the open pack; it is never destroyed or written by the pack.
    bool LoadPackStream(TStream* stream);
    // Finishes and closes the open pack: a changed pack gets its header at 0,
    // its table at 16 + DataSize and the pack CRC after it (the file is never
    // shortened). True when nothing was open, nothing had to be written, or
    // all of it was written; false when a write failed (the pack is closed
    // in either case).
    bool EndPack();
    // LoadPack for a non-empty path; for an empty one, ClosePack.
    bool OpenPack(const std::string& path);
    // EndPack if a pack is open; its result.
    bool ClosePack();

    // --- Properties -------------------------------------------------------

    bool GetReadOnly() const { return FReadOnly; }
    // Takes effect only while no pack is open; ignored (and not remembered)
    // otherwise.
    void SetReadOnly(bool readOnly);
    TCrcMode GetCrcMode() const { return FCrcMode; }
    void SetCrcMode(TCrcMode mode) { FCrcMode = mode; }
    const TProgressEvent& GetOnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressEvent handler) { FOnProgress = std::move(handler); }
    // The percentage 0..100 last handed to OnProgress.
    int32_t GetProgress() const { return FProgress; }
    // Path of the open pack file; empty for a caller's stream or no pack.
    const std::string& GetPackName() const { return FPackName; }
    // OpenPack(path), its result dropped.
    void SetPackName(const std::string& path);
    bool GetPackOpen() const { return FStream != nullptr; }

    // --- Queries ----------------------------------------------------------
    // Each needs an open pack and 0 <= index < GetFileNum(); otherwise it
    // answers as noted. A deleted entry (empty name) answers 0 / nullopt, but
    // GetFileName gives it an empty name.

    // FileNum while a pack is open (deleted entries included), else 0.
    int32_t GetFileNum() const;
    // The entry's name, at most kMaxNameLength bytes; nullopt: no such entry.
    std::optional<std::string> GetFileName(int32_t index) const;
    // The entry's decoded Size; 0 when none.
    int32_t GetFileSize(int32_t index) const;
    // The entry's Comp, sign-extended; 0 when none.
    int32_t GetFileComp(int32_t index) const;
    // The entry's FileTime (FILETIME); nullopt when none.
    std::optional<uint64_t> GetFileTime(int32_t index) const;
    // Recomputes the CRC of the entry's stored bytes and compares it with its
    // Crc, in any CrcMode, showing nothing. True without reading for no such
    // entry, a deleted one, or IsCrc 0. False when the stored bytes do not lie
    // inside the data area or cannot be read. Moves the stream position.
    bool VerifyFileCrc(int32_t index);
    // Index of the first entry whose name equals name with single-byte
    // letters compared without case (code page 932 double-byte characters
    // compared exactly); -1 when none, no pack is open, or name is longer than
    // kMaxNameLength bytes. name ends at its first zero byte. An empty name
    // finds the first deleted entry.
    int32_t CheckFileName(std::string_view name) const;

    // --- Guarded stream transfers -------------------------------------------
    // Move up to count bytes; transferred receives the count moved, or 0 when
    // the stream raised an error (which goes no further). True when all count
    // bytes moved.
    static bool StreamRead(TStream& stream, void* buffer, int64_t count, int64_t& transferred);
    static bool StreamWrite(TStream& stream, const void* buffer, int64_t count, int64_t& transferred);

private:
    // Tests reach the in-memory state through this peer, standing in for the
    // operations that change a pack.
    friend class TVoPackTestPeer;

    enum class TLoadOutcome { Loaded, Refused, CrcMismatch };

    // Reads header and table from FStream (both loads): on success the pack is
    // open with Version 0x0301 and FModified false. Shows the CRC message on a
    // pack-CRC mismatch under cmPackAll. On failure FTable is empty and the
    // caller drops FStream.
    bool LoadMain();
    TLoadOutcome ReadPackStructure();
    // Writes header, table and pack CRC of a changed pack. Never throws.
    bool WritePackEnd();
    // The pack CRC of the first total bytes of FStream, read from 0 in 1 MiB
    // blocks, reporting progress; leaves the stream right after them. nullopt
    // when the block buffer cannot be had or a block cannot be read whole.
    // Throws what FStream's Seek throws.
    std::optional<uint16_t> PackCrcPass(int64_t total);

    // Sets FProgress and calls OnProgress, only when a handler is set.
    void ReportProgress(int32_t percent);
    // The record at index while a pack is open; null otherwise.
    const TVoFileTable3* TableEntry(int32_t index) const;
    // True when the record's stored bytes lie inside the data area.
    bool IsStoredInDataArea(const TVoFileTable3& record) const;
    // Reads the record's DSize stored bytes in 32 KiB blocks and compares
    // their CRC with its Crc. False also when they cannot be read. Moves the
    // stream position; never throws, shows nothing.
    bool StoredCrcMatches(const TVoFileTable3& record);

    bool FReadOnly = true;
    TCrcMode FCrcMode = cmNon;
    TStream* FStream = nullptr;               // the pack stream; set exactly while open
    std::unique_ptr<TStream> FOwnedStream;    // FStream when the pack opened it itself
    TVoPackHeader FHeader;                    // as it will be written back
    std::vector<TVoFileTable3> FTable;        // FHeader.FileNum records while open
    bool FModified = false;                   // EndPack must write the pack back
    int32_t FProgress = 0;
    TProgressEvent FOnProgress;
    std::string FPackName;
    TCrcCheck FCrc;
    int64_t FTransferred = 0;  // bytes moved by the last guarded transfer
};

// Puts TVoPack on the component palette page "Vorlane".
void Register();

}  // namespace vorlane
