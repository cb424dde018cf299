/*
 * Borrow lends a worker a pack: an idle copy taken under the lock, or a new copy opened and loaded
 * outside it, then recorded in FCopies; the lease's destructor hands it back through Return onto
 * FIdle. Without an opener every lease points at the caller's own pack and returns nothing.
 */
#include "pack/reader_packs.h"

#include "platform/exception.h"

namespace vorlane {

TReaderPacks::TReaderPacks(TVoPack& own, TStreamOpener opener) : FOwn(own), FOpener(std::move(opener)) {}

TReaderPacks::~TReaderPacks() = default;

TReaderPacks::TLease TReaderPacks::Borrow() {
    if (!FOpener) return TLease(this, nullptr, &FOwn);
    {
        const std::lock_guard hold(FLock);
        if (!FIdle.empty()) {
            TCopy* copy = FIdle.back();
            FIdle.pop_back();
            return TLease(this, copy, &copy->Pack);
        }
    }
    // Opened outside the lock: loading reads the whole table.
    auto copy = std::make_unique<TCopy>();
    copy->Stream = FOpener();
    if (!copy->Stream) throw Exception("the pack cannot be opened once more for a worker thread");
    copy->Pack.SetCrcMode(cmNon);
    if (!copy->Pack.LoadPackStream(copy->Stream.get()))
        throw Exception("the pack cannot be loaded once more for a worker thread: " + copy->Pack.GetLastError());
    // Taken before the move into FCopies, which leaves copy null; a throw above discards the
    // unloaded copy.
    TCopy* const lent = copy.get();
    const std::lock_guard hold(FLock);
    FCopies.push_back(std::move(copy));
    return TLease(this, lent, &lent->Pack);
}

void TReaderPacks::Return(TCopy* copy) {
    const std::lock_guard hold(FLock);
    FIdle.push_back(copy);
}

}  // namespace vorlane
