#include "util/rect.h"

#include <algorithm>

#include "util/wrapping_math.h"

namespace vorlane {

bool TVoRect::InflateRect(int32_t dx, int32_t dy) {
    *this = {WrappingSub(left, dx), WrappingSub(top, dy), WrappingAdd(right, dx), WrappingAdd(bottom, dy)};
    return true;
}

bool TVoRect::OffsetRect(int32_t dx, int32_t dy) {
    *this = {WrappingAdd(left, dx), WrappingAdd(top, dy), WrappingAdd(right, dx), WrappingAdd(bottom, dy)};
    return true;
}

bool TVoRect::SetRectEmpty() {
    *this = {};
    return true;
}

// The three combining operations build their result in a local first: this
// may be a or b.

bool TVoRect::IntersectRect(const TVoRect& a, const TVoRect& b) {
    const TVoRect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                         std::min(a.bottom, b.bottom)};
    // An empty a or b makes the clipped result empty as well.
    if (a.IsRectEmpty() || b.IsRectEmpty() || result.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    *this = result;
    return true;
}

bool TVoRect::UnionRect(const TVoRect& a, const TVoRect& b) {
    const bool aEmpty = a.IsRectEmpty();
    const bool bEmpty = b.IsRectEmpty();
    if (aEmpty && bEmpty) {
        SetRectEmpty();
        return false;
    }
    if (aEmpty || bEmpty) {
        *this = aEmpty ? b : a;
        return true;
    }
    *this = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
    return true;
}

bool TVoRect::SubtractRect(const TVoRect& a, const TVoRect& b) {
    TVoRect result = a;
    if (b.left <= a.left && b.right >= a.right) {
        // b spans a's full width: it can cut a band off the top or the bottom.
        // Order matters for an inverted a: a b ending at or above a.top cuts
        // nothing even when it also reaches past a.bottom.
        if (b.top <= a.top) {
            if (b.bottom <= a.top) {
                // above a: nothing to cut
            } else if (b.bottom < a.bottom) {
                result.top = b.bottom;
            } else {
                result = {};
            }
        } else if (b.top < a.bottom && b.bottom >= a.bottom) {
            result.bottom = b.top;
        }
    } else if (b.top <= a.top && b.bottom >= a.bottom) {
        // b spans a's full height (but not its width): it can cut the left or the right side.
        if (b.left <= a.left) {
            if (b.right > a.left) result.left = b.right;
        } else if (b.left < a.right && b.right >= a.right) {
            result.right = b.left;
        }
    }
    *this = result;
    return true;
}

}  // namespace vorlane
