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
// Failure: operations report by their result (false, nullopt, null, 0, -1)
// and never throw; stream errors are absorbed. Every failing load, open,
// create, add, copy, delete and end leaves a readable reason in
// GetLastError() (in English, without the pack's path: the caller knows it
// and decides what to print). Messages shown: a CRC mismatch
// ("Packﾌｧｲﾙが壊れています。", caption "CRCｴﾗｰ", stop icon, through
// Application().MessageBox) on load under cmPackAll and on an entry open
// under cmEachFile; AddFile's failures, through Application().ShowException.
// A load never allocates more than the stream holds.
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
#include "pack/name_index.h"
#include "pack/pack_format.h"
#include "pack/prepared_file.h"
#include "pack/vofile.h"
#include "platform/component.h"
#include "platform/memory_stream.h"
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
    // Why the last failing operation failed ("pack CRC mismatch: stored
    // 0x1234, computed 0x5678", "no such entry", ...). Operations that
    // succeed leave it as it is: read it only right after a failure.
    const std::string& GetLastError() const { return FLastError; }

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
    // Recomputes the pack CRC over header, data area and table as they lie in
    // the stream and compares it with the two bytes after the table, in any
    // CrcMode, showing nothing. True for a pack loaded from a version without
    // a pack CRC (0x0100, 0x0200). False, with the reason in GetLastError(),
    // when no pack is open, the pack was changed since it was loaded (its
    // table on disk is not the one in memory), the CRC differs or is cut off,
    // or the stream cannot be read. Moves the stream position.
    bool VerifyPackCrc();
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

    // ===== Entries: read handles, current entry, adding, copying, deleting =====
    // (pack/vopack_handles.cpp, vopack_current.cpp, vopack_transfer.cpp,
    // vopack_add.cpp, vopack_temp.cpp, vopack_copy.cpp)
    //
    // Names end at their first zero byte and are looked up with CheckFileName.
    // A deleted entry (empty name) is never opened, copied or deleted again.

    // --- Read handles -------------------------------------------------------

    // Opens the named entry. With decode, a code 1 (Mariel) or 2 (Cocotte)
    // entry is decoded and a code 3 entry inverted back into a memory copy of
    // Size bytes (reporting progress); every other open reads the stored
    // bytes straight from the pack stream. Under cmEachFile an entry with
    // IsCrc set is first checked against its Crc: on a mismatch the CRC
    // message box is shown and the result is null.
    // Null, silently, when no pack is open, the name is not found, is longer
    // than kMaxNameLength or names a deleted entry, the record lies (negative
    // Size or DSize, or the bytes the open or its reads would take do not
    // lie inside the data area), the decoder fails or the stored bytes
    // cannot be read whole, or memory is short. The memory copy grows with
    // what the decoder writes, so a Size the stored bytes do not decode to
    // costs nothing.
    // The caller releases the handle with Vofclose.
    VoFILE* VofopenComp(std::string_view name, bool decode);
    // VofopenComp(name, true).
    VoFILE* Vofopen(std::string_view name);
    // Releases the handle and its memory copy; false for null. Works whether
    // or not a pack is open.
    bool Vofclose(VoFILE* handle);
    // Size, DSize, Comp of the entry; 0 when no pack is open or handle is null.
    int32_t Vofsize(const VoFILE* handle) const;
    int32_t Vodsize(const VoFILE* handle) const;
    int32_t VoIsComp(const VoFILE* handle) const;
    // Origin 0 sets Pos to offset, 1 adds offset to Pos, 2 sets it to the read
    // limit plus offset, any other origin leaves it; then Pos is clamped to
    // 0..read limit. True for any origin; false when no pack is open or handle
    // is null.
    bool Vofseek(VoFILE* handle, int32_t offset, int origin);
    // Stores Pos through pos; false when no pack is open or an argument is null.
    bool Vofgetpos(const VoFILE* handle, int32_t* pos) const;
    // Sets Pos to *pos clamped to 0..read limit; false when no pack is open or
    // an argument is null.
    bool Vofsetpos(VoFILE* handle, const int32_t* pos);
    // Reads whole items of size bytes, as many of count as fit below the read
    // limit, from Pos. Returns that number of items when all their bytes
    // arrived, else 0; Pos advances by the bytes asked for either way. 0
    // without reading when no pack is open, handle is null, size is 0 or no
    // whole item fits. Reads of a plain entry seek the pack stream only when
    // it is not already where the handle continues.
    size_t Vofread(void* buffer, size_t size, size_t count, VoFILE* handle);
    // The entry's IsCrc == 1, Crc and FileTime (FILETIME), looked up by the
    // handle's Index in the current table: false, 0, false when the index is
    // not below the table's length or handle (or fileTime) is null.
    bool VoIsCrc(const VoFILE* handle) const;
    uint16_t VoGetCrc(const VoFILE* handle) const;
    bool VoGetFileTime(const VoFILE* handle, uint64_t* fileTime) const;
    // The whole decoded entry in a new memory stream at position 0, or null
    // when the open fails or the entry cannot be read whole (a plain-read
    // entry whose Size exceeds its read limit included).
    std::unique_ptr<TMemoryStream> VoMakeStream(std::string_view name);

    // --- Current entry --------------------------------------------------------

    // Drops the current entry, then makes the named entry current (its whole
    // decoded bytes in FileStream()). An empty name leaves none current and
    // gives true; a failed VoMakeStream leaves none current and gives false.
    bool OpenFile(const std::string& name);
    // Drops the current entry, if any. EndPack does the same.
    void CloseFile();
    // OpenFile(name), its result dropped.
    void SetFileName(const std::string& name);
    // The current entry's name; empty when none.
    const std::string& FileName() const { return FFileName; }
    // The current entry's decoded bytes, owned by the pack; null when none.
    TMemoryStream* FileStream() const { return FFileStream.get(); }

    // --- Moving entry bytes ---------------------------------------------------

    // Reports 0 through OnProgress, then decodes storedSize bytes from
    // source's position into exactly size bytes at dest's position with the
    // decoder of the selector (0 Mariel, other Cocotte), reporting its
    // progress. True when the decoder succeeded.
    bool FileDecode(TStream& dest, TStream& source, int32_t size, int32_t storedSize, int selector);
    // Reports 0 through OnProgress, then encodes count bytes from source's
    // position to dest's position with the encoder of the selector (0 Mariel,
    // 1 Cocotte, other CocotteLE), allowed twice count bytes of output,
    // reporting its progress. The encoder's output size, or 0 when it failed.
    int32_t FileEncode(TStream& dest, TStream& source, int32_t count, int selector);
    // Copies count bytes from source to dest through a 32 KiB block, each
    // block inverted first when invert is set, and the CRC (from 0xFFFF) of
    // the bytes as written. Progress: 0 first, done x 100 / count after each
    // full block, 100 before a final shorter block. Stops at the first short
    // read or failed write. Never throws.
    TCopyResult FileCopy(TStream& dest, TStream& source, int64_t count, bool invert);

    // Codec callbacks over the codec source and destination that FileDecode
    // and FileEncode set: true when all count bytes moved. Progress stores the
    // percentage and calls OnProgress (when set).
    bool CallBackRead(uint8_t* buffer, int count);
    bool CallBackWrite(const uint8_t* buffer, int count);
    void CallBackProgress(int percent);

    // --- Adding, copying, deleting --------------------------------------------
    // Each needs a pack open for writing (false otherwise, nothing shown),
    // appends at the end of the data area (16 + DataSize, over the table on
    // disk, which EndPack rewrites) and changes FTable, DataSize and FileNum
    // only once every byte of the entry is written. A failure after the
    // first byte went out marks the pack changed, so that EndPack writes the
    // old table back over what was written.

    // Appends the file at path under name with method 0 (stored), 1 (Mariel),
    // 2 (Cocotte) or 3 (inverted); any other value is stored like 0 with its
    // low byte as Comp; an empty file is always stored with 0. With
    // keepSmaller, compressed output is kept only when smaller than the file,
    // else the file is stored inverted (3). Compression goes through a
    // temporary file (MakeTempFile), deleted before returning.
    // Failures are shown with Application().ShowException and give false:
    //   "ファイル名<name>が不正です。"  empty, longer than 25 bytes, or present
    //                                 (as given or as it would be stored)
    //   "ファイル<path>が開けません。"  source (or temporary file) cannot be opened
    //   "テンポラリファイルが作れません。"  no free temporary name
    //   "ファイル<path>の圧縮に失敗しました。"  encoder failed, keepSmaller false
    //   "ファイル<path>が読めません。"  the file ended early while copied
    //   "パックファイルに書き込めません。"  a write to the pack failed, or the
    //                                   pack would pass 2 GiB
    bool AddFile(std::string_view name, const std::string& path, int32_t method, bool keepSmaller);
    // AddFile(name, path, compress ? 1 : 0, true).
    bool AddFile(std::string_view name, const std::string& path, bool compress);
    // AddFile for a file PrepareFile made ready (pack/prepared_file.h),
    // perhaps on another thread: the same entry, the same failures (a failed
    // preparation is shown as AddFile would show it), its name checked first.
    // The file's stored bytes are read from where they are; file is spent.
    bool AddPrepared(std::string_view name, TPreparedFile& file);

    // A new, empty temporary file "<TempDirectory()>VoTmpNNN.VoPack", the
    // first NNN from 000 to 999 whose name is free, created exclusively: a
    // name taken by anything (a file, a directory, a link, followed or not)
    // moves on to the next number. nullopt when all 1000 are taken or the
    // name would exceed the path limit; a TTempFile without Stream when a
    // free name could not be created for another reason (Path names it).
    struct TTempFile {
        std::string Path;
        std::unique_ptr<TStream> Stream;  // open for reading and writing
    };
    static std::optional<TTempFile> MakeTempFile();

    // Copies the stored bytes of source's entry sourceName (opened with
    // decode false, so under source's cmEachFile its CRC is checked) to a new
    // entry name here, keeping Size, DSize, Comp and FileTime; Crc is that
    // of the bytes copied. source may be this pack. False, showing nothing,
    // when name is empty, longer than 25 bytes or present here, the source
    // entry does not open, a read or write fails or the pack would pass
    // 2 GiB.
    bool AddPack(std::string_view name, TVoPack& source, std::string_view sourceName);
    // Copies count bytes read with source.Vofread from handle to dest, as
    // FileCopy does without inversion, reporting progress on this pack.
    // dest is sought back to where the copy continues before every write, so
    // the source's reads may move the same stream.
    TCopyResult PackCopy(TStream& dest, TVoPack& source, VoFILE* handle, int64_t count);
    // Blanks the name of the named entry; its record and bytes stay. False
    // when not found (or already deleted).
    bool DelFile(std::string_view name);

private:
    // Tests reach the in-memory state through this peer, standing in for the
    // operations that change a pack.
    friend class TVoPackTestPeer;

    enum class TLoadOutcome { Loaded, Refused, CrcMismatch };

    // Records reason as the last failure; false, for `return Fail(...)`.
    bool Fail(std::string reason);
    TLoadOutcome Refuse(std::string reason);

    // Reads header and table from FStream (both loads): on success the pack is
    // open with Version 0x0301 and FModified false. Shows the CRC message on a
    // pack-CRC mismatch under cmPackAll. On failure FTable is empty and the
    // caller drops FStream.
    bool LoadMain();
    TLoadOutcome ReadPackStructure();
    // Compares the CRC of the first tableEnd bytes with the two stored after
    // them: Loaded, CrcMismatch or Refused (unreadable), with the reason.
    TLoadOutcome CheckPackCrc(int64_t tableEnd);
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

    // ===== Entries: private part =====
    friend class TVoPackEntryTestPeer;  // swaps the pack stream for a failing one

    // The record at index when it may be opened: live, sizes not negative,
    // and the bytes an open with decode (and its reads) would take inside the
    // data area; null otherwise.
    const TVoFileTable3* OpenableEntry(int32_t index, bool decode) const;
    // The block loop of FileCopy and PackCopy: read fills a block of n bytes,
    // write takes it (done: the bytes written before it). 32 KiB blocks,
    // progress and CRC as FileCopy says.
    using TBlockRead = std::function<bool(uint8_t* buffer, int64_t n)>;
    using TBlockWrite = std::function<bool(const uint8_t* buffer, int64_t n, int64_t done)>;
    TCopyResult CopyBlocks(int64_t count, bool invert, const TBlockRead& read, const TBlockWrite& write);
    // Decodes or inverts the entry into a memory copy; null on any failure.
    std::unique_ptr<TMemoryStream> DecodeEntry(const TVoFileTable3& record, int32_t comp);
    // Shows the pack's CRC mismatch box.
    static void ShowCrcError();
    // True when name (whose stored form is in record) may be added: 1 to 25
    // bytes, and neither it nor its stored form names an entry already.
    bool IsFreeName(std::string_view name, const TVoFileTable3& record) const;
    // Room for one more record, or false when the pack, grown by stored
    // bytes, would no longer fit the signed 32-bit sizes.
    bool ReserveEntry(int64_t storedBytes);
    // Writes zero bytes after storedBytes up to the next multiple of 16 and
    // appends record; DataSize and FileNum grow. False when the fill could
    // not be written (nothing recorded then).
    bool AppendEntry(TVoFileTable3 record, int64_t storedBytes);
    // Blanks the name of the live entry at index (its record and bytes stay).
    void BlankEntry(int32_t index);
    // The exception boundary of AddFile and AddPrepared: checks name, then
    // appends what prepared gives; failures shown and recorded as AddFile says.
    bool AddPreparedFrom(std::string_view name, const std::function<const TPreparedFile&()>& prepared);
    // Steps 3 and 4 of an addition (vopack_add.cpp) for record, whose name is
    // set; throws Exception with the text to show (its own refusals also
    // carry the reason for GetLastError).
    void AppendPreparedOrThrow(TVoFileTable3& record, const TPreparedFile& file);

    bool FReadOnly = true;
    TCrcMode FCrcMode = cmNon;
    TStream* FStream = nullptr;               // the pack stream; set exactly while open
    std::unique_ptr<TStream> FOwnedStream;    // FStream when the pack opened it itself
    TVoPackHeader FHeader;                    // as it will be written back
    std::vector<TVoFileTable3> FTable;        // FHeader.FileNum records while open
    TNameIndex FNameIndex;                    // FTable's names, for CheckFileName
    bool FModified = false;                   // EndPack must write the pack back
    bool FHasPackCrc = false;                 // the pack as loaded ends in a pack CRC
    std::string FLastError;                   // GetLastError
    int32_t FProgress = 0;
    TProgressEvent FOnProgress;
    std::string FPackName;
    TCrcCheck FCrc;
    int64_t FTransferred = 0;  // bytes moved by the last guarded transfer
    // Entries: the current entry and the streams the codec callbacks use.
    std::string FFileName;
    std::unique_ptr<TMemoryStream> FFileStream;
    TStream* FCodecSource = nullptr;
    TStream* FCodecDest = nullptr;
};

// Puts TVoPack on the component palette page "Vorlane".
void Register();

}  // namespace vorlane
