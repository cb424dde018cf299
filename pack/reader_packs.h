// Packs for worker threads that read entries of one pack at once.
//
// A TVoPack is one thread's at a time (one stream position, one CRC table),
// so each job borrows a pack of its own: a second load of the same pack from
// a stream of its own, made on first need and kept for the next job. There
// are never more of them than jobs running at once (a pool of N workers
// borrows at most N). Without an opener every borrow lends the caller's own
// pack: the inline mode, where the one thread reads as it always did.
//
//   TReaderPacks packs(pack, [&] { return OpenStreamOfThePack(); });
//   ... on a worker:  TReaderPacks::TLease lease = packs.Borrow();
//                     DecodeEntry(lease.Pack(), name, sink, nullptr);
//
// The copies are loaded without a CRC pass (cmNon): the caller's pack was
// loaded with whatever check it wanted, and each entry is still checked by
// the caller's own VerifyFileCrc on its copy.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "pack/vopack.h"
#include "platform/stream.h"

namespace vorlane {

class TReaderPacks {
public:
    // A new stream holding the same pack; null (or an exception) when it
    // cannot be opened.
    using TStreamOpener = std::function<std::unique_ptr<TStream>()>;

    // own must stay open while leases are out; an empty opener lends own.
    TReaderPacks(TVoPack& own, TStreamOpener opener);
    ~TReaderPacks();
    TReaderPacks(const TReaderPacks&) = delete;
    TReaderPacks& operator=(const TReaderPacks&) = delete;

    class TLease;
    // A pack for this thread until the lease goes. Throws Exception when a
    // copy cannot be opened or loaded.
    TLease Borrow();

private:
    struct TCopy {
        std::unique_ptr<TStream> Stream;  // declared first: outlives the pack that reads it
        TVoPack Pack{nullptr};
    };
    void Return(TCopy* copy);

    TVoPack& FOwn;
    TStreamOpener FOpener;
    std::mutex FLock;
    std::vector<std::unique_ptr<TCopy>> FCopies;  // every copy made
    std::vector<TCopy*> FIdle;                    // those not lent
};

class TReaderPacks::TLease {
public:
    TLease(TLease&& other) noexcept : FOwner(other.FOwner), FCopy(other.FCopy), FPack(other.FPack) { other.FCopy = nullptr; }
    TLease& operator=(TLease&&) = delete;
    ~TLease() {
        if (FCopy) FOwner->Return(FCopy);
    }
    TVoPack& Pack() const { return *FPack; }

private:
    friend class TReaderPacks;
    TLease(TReaderPacks* owner, TCopy* copy, TVoPack* pack) : FOwner(owner), FCopy(copy), FPack(pack) {}
    TReaderPacks* FOwner;
    TCopy* FCopy;  // null when lending the caller's own pack
    TVoPack* FPack;
};

}  // namespace vorlane
