// What the pack commands' -j workers share: how much of an entry they keep
// in memory, and the packs they read through.
//
// Every command works on entries with RunOrdered (platform/ordered_jobs.h):
// the workers encode, decode or check entries, the command's own thread
// appends to the pack, renames files into place and reports, in entry order.
// In flight at once: OrderedWindow(N) entries for -j N (2N + 6; 1 for -j 1).
// Inside an entry the codec runs on the worker alone, so -j N keeps N cores
// busy, not N times the codec's threads; only a command with fewer entries
// than N gives each entry's codec threads of its own (ItemThreads).
#pragma once

#include <cstdint>
#include <string>

#include "pack/reader_packs.h"
#include "platform/thread_pool.h"

namespace vorlane::vopack {

// create and add encode a file of at most this many bytes into memory (at
// most EncodeOutputLimit of it, 8 MiB), a larger one into a temporary file.
constexpr int64_t kEntryMemoryLimit = 4 << 20;

// The opener of TReaderPacks for the workers of pool reading the pack file at
// path: a stream of its own on the file for each worker pack; empty for an
// inline pool (the command's own pack is then read, as without threads).
TReaderPacks::TStreamOpener PackFileOpener(const std::string& path, const TThreadPool& pool);

}  // namespace vorlane::vopack
