// TMarielHush: the Mariel encoder's index of the last N input positions.
//
// It answers the two questions the match search asks:
//   - First(key): the newest position whose first two bytes form key (the
//     16-bit value of bytes p and p+1, byte p in the low half). Exact.
//   - FirstOfThree(at) and Older(node): a chain, newest first, that holds
//     every position whose first three bytes equal at[0..2]. The chains are
//     found through a hash of the three bytes, so a chain may also hold a
//     few positions with other bytes; the caller tells them apart.
// Only the last N positions inserted are in the index.
//
// Positions are inserted each once, in increasing order without gaps (the
// encoder inserts every input position). That makes "the last N inserted"
// the same as "at least Oldest()", so a chain simply ends at its first link
// below Oldest() and nothing is ever unlinked. Each position keeps the next
// kLinkSpan older positions of its chain, not just the next one: a walk then
// takes one dependent load per kLinkSpan candidates, which is what bounds
// its speed.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlane {

class TMarielHush {
public:
    // A node is the input position it stands for; kNone ends a chain.
    using TNode = int32_t;
    static constexpr TNode kNone = std::numeric_limits<int32_t>::min();
    static constexpr int kLinkSpan = 8;

    TMarielHush() = default;
    TMarielHush(const TMarielHush&) = delete;
    TMarielHush& operator=(const TMarielHush&) = delete;

    // Frees any storage, then allocates the tables for nodeCount positions
    // (about 350 KiB for 1535) and clears. False (and not active) when
    // nodeCount is not positive or memory is short.
    bool Allocate(int nodeCount) noexcept;
    // Frees the storage; the index is no longer active. Safe to repeat.
    void Release() noexcept;
    bool IsActive() const noexcept { return FTable != nullptr; }

    // Empties the index, for inserts from position next on. Does nothing
    // when not active. The tables are wiped only when next is at or below a
    // position inserted before: a parse primed again further on (the chunk
    // parse does, once a chunk) leaves no old entry that could look live
    // then, and skips a wipe of 350 KiB.
    void Clear(TNode next) noexcept;

    // Adds the count positions from first on, whose bytes start at at (four
    // bytes of each position must be readable; beyond the third, and for the
    // last two positions of the input beyond the end, any value does: they
    // start no three-byte match). first is one more than the last position
    // inserted, unless it is the first since Clear(next): then at least next.
    // The positions inserted nodeCount inserts ago leave the index.
    void Insert(const uint8_t* at, int32_t first, int count = 1) noexcept {
        if (!IsActive() || count <= 0) return;
        assert(FNewest == kNone ? first >= FStaleEnd : first == FNewest + 1);
        if (FNewest == kNone) FFirst = first;
        // The state lives in locals: stores into the int32 tables could
        // otherwise alias these int32 members and force reloads. The three
        // tables are one block, so one register addresses them all.
        TNode* const table = FTable.get();
        const int32_t ringMask = FRingMask;
        // The links of the position before, kept from one position to the
        // next: in a run of one byte value each position's head is the one
        // before, and reading its links back from the ring would wait on the
        // store just made, a position at a time.
        TSpan previous = LoadSpan(Links(table, (first - 1) & ringMask));
        for (int32_t position = first; position < first + count; ++position, ++at) {
            const uint32_t bytes = LoadFour(at);
            table[kTwoHeadsAt + (bytes & 0xFFFF)] = position;
            TNode& head = table[kThreeHeadsAt + ThreeHash(bytes)];
            // The new links are the head and all but the last of the head's.
            // A head that has left the index may have had its slot reused,
            // so its "links" are then garbage; but a walk stops at that head
            // already and never reads them.
            const TSpan older = head == position - 1 ? previous : LoadSpan(Links(table, head & ringMask));
            previous = PushSpan(older, head);
            StoreSpan(Links(table, position & ringMask), previous);
            head = position;
        }
        FNewest = first + count - 1;
        FOldest = std::max(FNewest - FNodeCount + 1, FFirst);
    }

    // The newest position whose first two bytes form key, or kNone.
    TNode First(uint16_t key) const noexcept { return IsActive() ? Live(FTable[kTwoHeadsAt + key]) : kNone; }
    // The newest position of the three-byte chain of at[0..2], or kNone.
    TNode FirstOfThree(const uint8_t* at) const noexcept {
        return IsActive() ? Live(FTable[kThreeHeadsAt + ThreeHash(LoadFour(at))]) : kNone;
    }
    // The kLinkSpan positions that follow live node in its chain, newest
    // first. The chain ends at the first one below Oldest(); the last one, if
    // live, continues the walk.
    const TNode* Older(TNode node) const noexcept { return Links(FTable.get(), node & FRingMask); }
    // The oldest position in the index (every position from it to the newest
    // is there); above every position while the index is empty.
    TNode Oldest() const noexcept { return FOldest; }

    static uint16_t TwoKey(const uint8_t* at) noexcept { return static_cast<uint16_t>(at[0] | at[1] << 8); }

private:
    static constexpr int kThreeHashBits = 13;
    // The block of tables, in TNode elements: the newest position per
    // two-byte key, the newest per three-byte hash, then the ring of links:
    // at kRingAt + (p & FRingMask) * kLinkSpan the kLinkSpan links of
    // position p. The ring is a power of two of at least FNodeCount slots, so
    // a live position's slot is never reused while the position is live.
    static constexpr int kTwoHeadsAt = 0;
    static constexpr int kThreeHeadsAt = kTwoHeadsAt + 65536;
    static constexpr int kRingAt = kThreeHeadsAt + (1 << kThreeHashBits);
    // A slot's links are loaded and stored as aligned vectors.
    static constexpr std::size_t kTableAlignment = kLinkSpan * sizeof(TNode);
    static_assert(kRingAt * sizeof(TNode) % kTableAlignment == 0);

    static TNode* Links(TNode* table, int32_t slot) noexcept { return table + kRingAt + slot * kLinkSpan; }
    static const TNode* Links(const TNode* table, int32_t slot) noexcept {
        return table + kRingAt + slot * kLinkSpan;
    }
    // A position's links held in registers (with SSE2 two vectors; built
    // element by element, the compiler would go through a stack copy whose
    // 16-byte reloads wait for stores they cannot be forwarded from, which
    // cost more than the rest of an insert).
#if defined(__SSE2__)
    struct TSpan {
        __m128i Low, High;
    };
    static TSpan LoadSpan(const TNode* links) noexcept {
        static_assert(kLinkSpan == 8 && sizeof(TNode) == 4);
        return {_mm_load_si128(reinterpret_cast<const __m128i*>(links)),
                _mm_load_si128(reinterpret_cast<const __m128i*>(links + 4))};
    }
    static void StoreSpan(TNode* links, TSpan span) noexcept {
        _mm_store_si128(reinterpret_cast<__m128i*>(links), span.Low);
        _mm_store_si128(reinterpret_cast<__m128i*>(links + 4), span.High);
    }
    // The links of a new head: the old head, then all but the last of its.
    static TSpan PushSpan(TSpan span, TNode head) noexcept {
        return {_mm_or_si128(_mm_slli_si128(span.Low, 4), _mm_cvtsi32_si128(head)),
                _mm_or_si128(_mm_slli_si128(span.High, 4), _mm_srli_si128(span.Low, 12))};
    }
#else
    struct TSpan {
        TNode Older[kLinkSpan];
    };
    static TSpan LoadSpan(const TNode* links) noexcept {
        TSpan span;
        std::copy_n(links, kLinkSpan, span.Older);
        return span;
    }
    static void StoreSpan(TNode* links, TSpan span) noexcept { std::copy_n(span.Older, kLinkSpan, links); }
    static TSpan PushSpan(TSpan span, TNode head) noexcept {
        for (int i = kLinkSpan - 1; i > 0; --i) span.Older[i] = span.Older[i - 1];
        span.Older[0] = head;
        return span;
    }
#endif

    // The four bytes at at, the first in the low byte.
    static uint32_t LoadFour(const uint8_t* at) noexcept {
        return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
    }
    // A hash of the low three bytes of bytes.
    static uint32_t ThreeHash(uint32_t bytes) noexcept {
        return ((bytes & 0xFFFFFF) * 2654435761u) >> (32 - kThreeHashBits);
    }
    TNode Live(TNode node) const noexcept { return node >= FOldest ? node : kNone; }
    // Sets every table entry to kNone; nothing is stale then.
    void Wipe() noexcept;

    struct TTableDelete {
        void operator()(TNode* table) const noexcept {
            ::operator delete[](table, std::align_val_t{kTableAlignment});
        }
    };
    std::unique_ptr<TNode[], TTableDelete> FTable;
    int32_t FRingMask = 0;
    int32_t FNodeCount = 0;
    TNode FNewest = kNone;
    TNode FFirst = kNone;  // the first position inserted since Clear
    // Entries left in the tables from before Clear are all below this: they
    // are dead as long as the positions inserted since start from it on.
    TNode FStaleEnd = 0;
    // Positions below this are outside the index. Starts above every position.
    TNode FOldest = std::numeric_limits<int32_t>::max();
};

}  // namespace vorlane
