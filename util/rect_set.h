// TVoRectSet: an area of the plane as an ordered sequence of rectangles.
//
// The operations of a simple region on top of TVoRect's algebra (rect.h):
// union, intersection and subtraction with a rectangle or another set,
// offset, emptying, the emptiness test and the bounding box.
//
// Members are held by value in the order the operations leave them: removing
// a member shifts the later ones down, UnionRect appends its (possibly
// merged) rectangle at the end. The order shows only in how a set argument is
// walked. A set built by these operations keeps every member non-empty and no
// two members overlapping (sharing an edge is not overlapping).
//
// The area is approximate by design: UnionRect merges overlapping rectangles
// into their bounding box, and SubtractRect only cuts a member back when the
// subtracted rectangle spans its whole width or height; a corner, a notch or
// a hole leaves the member whole.
//
// A rectangle or set argument may be (a member of) this very set: each
// operation works from a copy of it taken on entry. Memory for the members is
// the only resource; if it cannot be obtained, std::bad_alloc propagates and
// the set is unchanged. Plain value, no lock: one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/rect.h"

namespace vorlane {

class TVoRectSet {
public:
    TVoRectSet() = default;
    TVoRectSet(const TVoRectSet&) = default;
    TVoRectSet(TVoRectSet&&) noexcept = default;
    // Replaces the members by a copy of s's; the target is unchanged when the
    // copy cannot be made. Self-assignment changes nothing.
    TVoRectSet& operator=(const TVoRectSet& s);
    TVoRectSet& operator=(TVoRectSet&&) noexcept = default;

    // Adds r: an empty r changes nothing; otherwise r grows to the bounding box
    // of every member it overlaps (again and again, as the box grows), those
    // members are removed and the grown rectangle is appended. True when the
    // set has at least one member afterwards. Cost: up to members^2 tests.
    bool UnionRect(const TVoRect& r);
    // UnionRect with each member of s, in s's order; true when the set has at
    // least one member afterwards.
    bool UnionRectSet(const TVoRectSet& s);
    // Clips every member to r and removes those that become empty; true when
    // at least one member remains. An empty r empties the set.
    bool IntersectRect(const TVoRect& r);
    // IntersectRect with each member of s in turn, so the set ends clipped to
    // what all of them have in common; true when any step returned true. An s
    // without members changes nothing and gives false.
    bool IntersectRectSet(const TVoRectSet& s);
    // Replaces every member m by TVoRect::SubtractRect(m, r) and removes those
    // that become empty. Always true.
    bool SubtractRect(const TVoRect& r);
    // SubtractRect with each member of s, in s's order. Always true.
    bool SubtractRectSet(const TVoRectSet& s);
    // Moves every member by (dx, dy). Always true.
    bool OffsetRect(int32_t dx, int32_t dy);
    // Removes every member. Always true.
    bool SetRectEmpty();
    // True when every member is empty (so also for a set without members).
    bool IsRectEmpty() const;
    // The bounding box of all members; all-zero for a set without non-empty
    // members.
    TVoRect AllUnionRect() const;

    // The members in their order.
    std::span<const TVoRect> Members() const { return FRects; }

    // Each conversion gives AllUnionRect, edge for edge.
    operator TVoRect() const { return AllUnionRect(); }
    operator tagRECT() const { return AllUnionRect(); }
    operator TRect() const { return AllUnionRect(); }

private:
    void RemoveAt(size_t index) { FRects.erase(FRects.begin() + static_cast<std::ptrdiff_t>(index)); }

    std::vector<TVoRect> FRects;
};

}  // namespace vorlane
