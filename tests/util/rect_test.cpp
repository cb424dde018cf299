/*
 * Checks TVoRect's edge rules case by case. Edges keep left, top, right, bottom order through both
 * conversions. Points on the left and top edges are inside but those on the right and bottom edges
 * are not. Rectangles with no width, no height or inverted edges count as empty and are never
 * normalised. IntersectRect, UnionRect and SubtractRect all run through ExpectCombines, which also
 * checks each call with its result aliasing either operand.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/util/rect_print.h"
#include "util/rect.h"

namespace vorlane {
namespace {

constexpr TVoRect kZero{};
// kSquare spans 0..10 on both axes; most cases are placed against its edges.
constexpr TVoRect kSquare = VoRect(0, 0, 10, 10);

TEST(TVoRect, VoRectAndConversionsKeepEdgeOrder) {
    const TVoRect r = VoRect(1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    const tagRECT platform = r;
    EXPECT_EQ((std::array{platform.left, platform.top, platform.right, platform.bottom}), (std::array{1, 2, 3, 4}));
    const TRect gui = r;
    EXPECT_EQ((std::array{gui.Left, gui.Top, gui.Right, gui.Bottom}), (std::array{1, 2, 3, 4}));
}

TEST(TVoRect, PointsOnLeftAndTopEdgesAreInside) {
    const struct {
        int32_t X, Y;
        bool Inside;
    } cases[] = {{0, 0, true}, {9, 9, true}, {10, 5, false}, {5, 10, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(kSquare.InRect(c.X, c.Y), c.Inside) << c.X << "," << c.Y;
        EXPECT_EQ(kSquare.InRect(TPoint{c.X, c.Y}), c.Inside) << c.X << "," << c.Y;
    }
}

TEST(TVoRect, RectangleContainmentComparesEdgesOnly) {
    const struct {
        TVoRect Inner;
        bool Inside;
    } cases[] = {
        {kSquare, true},
        {VoRect(2, 2, 5, 5), true},
        {VoRect(2, 2, 12, 5), false},
        {VoRect(-1, 2, 5, 5), false},
        {VoRect(5, 5, 5, 5), true},      // empty, but within the edges
        {VoRect(20, 20, 20, 20), false},  // empty and outside
    };
    for (const auto& c : cases) EXPECT_EQ(kSquare.InRect(c.Inner), c.Inside) << testing::PrintToString(c.Inner);
}

// IsRectEmpty holds for zero width or height and for inverted edges, while EqualRect compares the
// four edges and ignores emptiness.
TEST(TVoRect, EmptinessAndEquality) {
    EXPECT_TRUE(kZero.IsRectEmpty());
    EXPECT_TRUE(VoRect(5, 5, 1, 1).IsRectEmpty());
    EXPECT_TRUE(VoRect(0, 0, 10, 0).IsRectEmpty());
    EXPECT_FALSE(VoRect(0, 0, 1, 1).IsRectEmpty());
    EXPECT_FALSE(kZero.EqualRect(VoRect(1, 1, 1, 1)));  // both empty, edges differ
    EXPECT_TRUE(kSquare.EqualRect(VoRect(0, 0, 10, 10)));
    EXPECT_FALSE(kSquare.EqualRect(VoRect(0, 0, 10, 11)));
}

// InflateRect moves each edge outward by the amounts: -6 turns (0,0,10,10) into (6,0,4,10), which
// stays inverted and so empty.
TEST(TVoRect, InflateOffsetAndSetEmpty) {
    TVoRect r = kSquare;
    EXPECT_TRUE(r.InflateRect(-6, 0));
    EXPECT_EQ(r, VoRect(6, 0, 4, 10));  // not normalised
    EXPECT_TRUE(r.IsRectEmpty());
    r = kSquare;
    r.InflateRect(2, 3);
    EXPECT_EQ(r, VoRect(-2, -3, 12, 13));
    EXPECT_TRUE(r.OffsetRect(3, -2));
    EXPECT_EQ(r, VoRect(1, -5, 15, 11));
    EXPECT_TRUE(r.SetRectEmpty());
    EXPECT_EQ(r, kZero);
}

// One combining case: the two operands, the rectangle the call must leave as its result, and the
// value it must return.
struct TCombineCase {
    TVoRect A, B;
    TVoRect Expected;
    bool Result;
};

// Lets testing::PrintToString show a case as its two operands in failure messages.
void PrintTo(const TCombineCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.A) << " with " << testing::PrintToString(c.B);
}

// Runs op into a fresh rectangle, into a copy of a and into a copy of b: the
// result may be either argument.
template <typename Op>
void ExpectCombines(const TCombineCase& c, Op op) {
    // The start value is neither zero nor an operand, so a path that leaves the result unwritten
    // shows up.
    TVoRect fresh = VoRect(7, 7, 8, 8);
    EXPECT_EQ((fresh.*op)(c.A, c.B), c.Result) << testing::PrintToString(c);
    EXPECT_EQ(fresh, c.Expected) << testing::PrintToString(c);
    // With the result aliasing a, and then b, the call must still produce the expected rectangle.
    TVoRect intoA = c.A;
    (intoA.*op)(intoA, c.B);
    EXPECT_EQ(intoA, c.Expected) << "into a: " << testing::PrintToString(c);
    TVoRect intoB = c.B;
    (intoB.*op)(c.A, intoB);
    EXPECT_EQ(intoB, c.Expected) << "into b: " << testing::PrintToString(c);
}

// A missing overlap, a shared edge only or an inverted operand yields kZero and false.
TEST(TVoRect, IntersectRect) {
    const TCombineCase cases[] = {
        {kSquare, VoRect(10, 0, 20, 10), kZero, false},  // shared edge only
        {kSquare, VoRect(5, 5, 20, 20), VoRect(5, 5, 10, 10), true},
        {kSquare, VoRect(2, 3, 4, 5), VoRect(2, 3, 4, 5), true},
        {kSquare, VoRect(5, 5, 1, 1), kZero, false},      // inverted b
        {VoRect(8, 0, 2, 10), kSquare, kZero, false},     // inverted a, though the clipped edges would not be
        {kSquare, VoRect(20, 20, 30, 30), kZero, false},
    };
    for (const auto& c : cases) ExpectCombines(c, &TVoRect::IntersectRect);
}

// An operand that is empty, zero or inverted is ignored, and two empty operands give kZero and
// false. Otherwise the result is the bounding box: (-4,3,0,9) with (1,-2,3,4) gives (-4,-2,3,9).
TEST(TVoRect, UnionRectIgnoresEmptyOperands) {
    const TCombineCase cases[] = {
        {kZero, VoRect(5, 5, 6, 6), VoRect(5, 5, 6, 6), true},
        {VoRect(5, 5, 6, 6), VoRect(9, 9, 1, 1), VoRect(5, 5, 6, 6), true},  // inverted b adds nothing
        {VoRect(1, 1, 1, 1), VoRect(5, 5, 2, 2), kZero, false},
        {VoRect(0, 0, 2, 2), VoRect(5, 5, 6, 6), VoRect(0, 0, 6, 6), true},
        {VoRect(-4, 3, 0, 9), VoRect(1, -2, 3, 4), VoRect(-4, -2, 3, 9), true},
    };
    for (const auto& c : cases) ExpectCombines(c, &TVoRect::UnionRect);
}

// A cut changes the rectangle only when it spans one whole side and reaches in from it: (0,0,10,4)
// leaves (0,4,10,10). A hole, a corner, a band through the middle or a cut that only touches an
// edge leaves it whole. A covering cut gives kZero, and every case returns true.
TEST(TVoRect, SubtractRectCutsOnlyWholeBands) {
    const TCombineCase cases[] = {
        {kSquare, VoRect(0, 0, 10, 4), VoRect(0, 4, 10, 10), true},   // top band
        {kSquare, VoRect(0, 6, 10, 12), VoRect(0, 0, 10, 6), true},   // bottom band
        {kSquare, VoRect(-1, -1, 4, 11), VoRect(4, 0, 10, 10), true}, // left band
        {kSquare, VoRect(6, -1, 11, 11), VoRect(0, 0, 6, 10), true},  // right band
        {kSquare, VoRect(2, 2, 4, 4), kSquare, true},                 // hole
        {kSquare, VoRect(0, 3, 10, 6), kSquare, true},                // band through the middle
        {kSquare, VoRect(-1, -1, 11, 11), kZero, true},               // covered
        {kSquare, VoRect(-5, -5, 3, 3), kSquare, true},               // corner
        {kSquare, VoRect(0, -5, 10, 0), kSquare, true},               // touches the top edge
        {kSquare, VoRect(0, 10, 10, 15), kSquare, true},              // touches the bottom edge
        {kSquare, VoRect(-3, 0, 0, 10), kSquare, true},               // touches the left edge
        {kSquare, VoRect(10, 0, 13, 10), kSquare, true},              // touches the right edge
        {kSquare, VoRect(3, 0, 6, 10), kSquare, true},                // band down the middle
    };
    for (const auto& c : cases) ExpectCombines(c, &TVoRect::SubtractRect);
}

}  // namespace
}  // namespace vorlane
