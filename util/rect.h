// TVoRect: an axis-aligned integer rectangle with its algebra; VoRect builds one.
//
// Edges are four signed 32-bit values in the order left, top, right, bottom.
// The rectangle covers the points (x, y) with left <= x < right and
// top <= y < bottom: left and top inclusive, right and bottom exclusive, so
// two rectangles sharing an edge do not overlap. A rectangle is empty when
// right <= left or bottom <= top (inverted ones included). Whenever an
// operation produces an empty result it stores the all-zero rectangle. No
// operation normalises (swaps) edges. The rectangle set (rect_set.h) is built
// on exactly these edge and emptiness rules.
//
// IntersectRect, UnionRect and SubtractRect may be called on an object that
// is also one of their arguments. InflateRect and OffsetRect do no overflow
// checking: out-of-range edges wrap as 32-bit values.
#pragma once

#include <cstdint>

namespace vorlane {

// A point, as the GUI layer passes one.
struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// The platform's four-edge rectangle record, same edge order as TVoRect.
struct tagRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The GUI layer's rectangle record, same edge order as TVoRect.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

struct TVoRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    // True when all four edges are equal (two empty rectangles with
    // different edges are not equal).
    bool EqualRect(const TVoRect& r) const { return *this == r; }
    bool operator==(const TVoRect&) const = default;

    // left -= dx, top -= dy, right += dx, bottom += dy. Always true; the
    // result may be empty or inverted.
    bool InflateRect(int32_t dx, int32_t dy);
    // Moves all edges by (dx, dy). Always true.
    bool OffsetRect(int32_t dx, int32_t dy);
    // All four edges 0. Always true.
    bool SetRectEmpty();
    bool IsRectEmpty() const { return right <= left || bottom <= top; }

    // This = the intersection of a and b; all-zero and false when it is empty
    // (also when a or b is empty).
    bool IntersectRect(const TVoRect& a, const TVoRect& b);
    // This = the bounding box of the non-empty ones among a and b; all-zero
    // and false when both are empty.
    bool UnionRect(const TVoRect& a, const TVoRect& b);
    // This = a minus b when that is one rectangle: b must span a's full width
    // or full height and reach past one of a's edges; all-zero when b covers
    // a. In every other case (a corner, a notch, a hole, no overlap) this = a.
    // Always true.
    bool SubtractRect(const TVoRect& a, const TVoRect& b);

    // True when the point lies in the rectangle (edge rules above).
    bool InRect(const TPoint& p) const { return InRect(p.X, p.Y); }
    bool InRect(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    // True when r lies wholly within this rectangle, judged by the four edge
    // comparisons only (an empty r is not treated specially).
    bool InRect(const TVoRect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }

    // The same edges as the platform's and the GUI layer's records.
    operator tagRECT() const { return {left, top, right, bottom}; }
    operator TRect() const { return {left, top, right, bottom}; }
};

// A rectangle with exactly these edges.
constexpr TVoRect VoRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, right, bottom};
}

}  // namespace vorlane
