#include "util/rect_set.h"

#include <algorithm>

namespace vorlane {

TVoRectSet& TVoRectSet::operator=(const TVoRectSet& s) {
    // Copy first, then swap: a failed copy leaves this set as it was.
    std::vector<TVoRect> copy = s.FRects;
    FRects.swap(copy);
    return *this;
}

bool TVoRectSet::UnionRect(const TVoRect& r) {
    if (r.IsRectEmpty()) return !FRects.empty();
    TVoRect grown = r;  // r may be one of the members removed below
    size_t i = 0;
    while (i < FRects.size()) {
        TVoRect overlap;
        if (!overlap.IntersectRect(FRects[i], grown)) {
            ++i;
            continue;
        }
        grown.UnionRect(grown, FRects[i]);
        RemoveAt(i);
        i = 0;  // the grown rectangle may now reach members already passed
    }
    // Only an append without a merge can need new storage; push_back leaves
    // the members untouched if it fails.
    FRects.push_back(grown);
    return true;
}

bool TVoRectSet::UnionRectSet(const TVoRectSet& s) {
    const std::vector<TVoRect> others = s.FRects;  // s may be this set
    for (const TVoRect& r : others) UnionRect(r);
    return !FRects.empty();
}

bool TVoRectSet::IntersectRect(const TVoRect& r) {
    const TVoRect clip = r;  // r may be a member that moves or changes below
    bool anyLeft = false;
    size_t i = 0;
    while (i < FRects.size()) {
        if (FRects[i].IntersectRect(FRects[i], clip)) {
            anyLeft = true;
            ++i;
        } else {
            RemoveAt(i);
        }
    }
    return anyLeft;
}

bool TVoRectSet::IntersectRectSet(const TVoRectSet& s) {
    const std::vector<TVoRect> clips = s.FRects;  // s may be this set
    bool any = false;
    for (const TVoRect& r : clips) any = IntersectRect(r) || any;
    return any;
}

bool TVoRectSet::SubtractRect(const TVoRect& r) {
    const TVoRect cut = r;  // r may be a member that moves or changes below
    size_t i = 0;
    while (i < FRects.size()) {
        FRects[i].SubtractRect(FRects[i], cut);
        if (FRects[i].IsRectEmpty()) {
            RemoveAt(i);
        } else {
            ++i;
        }
    }
    return true;
}

bool TVoRectSet::SubtractRectSet(const TVoRectSet& s) {
    const std::vector<TVoRect> cuts = s.FRects;  // s may be this set
    for (const TVoRect& r : cuts) SubtractRect(r);
    return true;
}

bool TVoRectSet::OffsetRect(int32_t dx, int32_t dy) {
    for (TVoRect& m : FRects) m.OffsetRect(dx, dy);
    return true;
}

bool TVoRectSet::SetRectEmpty() {
    FRects.clear();
    return true;
}

bool TVoRectSet::IsRectEmpty() const {
    return std::all_of(FRects.begin(), FRects.end(), [](const TVoRect& m) { return m.IsRectEmpty(); });
}

TVoRect TVoRectSet::AllUnionRect() const {
    TVoRect box;
    for (const TVoRect& m : FRects) box.UnionRect(box, m);
    return box;
}

}  // namespace vorlane
