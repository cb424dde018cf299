/*
 * Checks TVoRectSet, a list of rectangles with a bounding box. Sets are built with UnionRect
 * through SetOf, and Members() is compared in order, because union puts each merged box at the end
 * and that order is part of what is checked. Union merges every member whose area overlaps the
 * growing box, repeating until none does. Intersect clips each member and drops the empty ones,
 * and subtract cuts each member by whole bands only. The last tests cover offsets, copies and
 * calls whose argument refers to the set itself.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/util/rect_print.h"
#include "util/rect_set.h"

namespace vorlane {
namespace {

// kLeft and kRight are 10 units apart, so unions of the two stay separate members; kZero is the
// value-initialised rectangle that an empty set reports as its bounds.
constexpr TVoRect kZero{};
constexpr TVoRect kLeft = VoRect(0, 0, 10, 10);
constexpr TVoRect kRight = VoRect(20, 0, 30, 10);

// A set whose members are exactly rects, in this order (they must not overlap).
TVoRectSet SetOf(std::initializer_list<TVoRect> rects) {
    TVoRectSet s;
    for (const TVoRect& r : rects) s.UnionRect(r);
    return s;
}

// Copies the members into a vector so that EXPECT_EQ checks their order as well as their values,
// and prints them through rect_print.h on failure.
std::vector<TVoRect> MembersOf(const TVoRectSet& s) { return {s.Members().begin(), s.Members().end()}; }

// An empty set gives all-zero edges through each of its conversions, matching AllUnionRect.
TEST(TVoRectSet, NewSetIsEmptyWithZeroBounds) {
    const TVoRectSet s;
    EXPECT_TRUE(s.IsRectEmpty());
    EXPECT_EQ(s.AllUnionRect(), kZero);
    EXPECT_EQ(static_cast<TVoRect>(s), kZero);
    const tagRECT platform = s;
    const TRect gui = s;
    EXPECT_EQ((std::vector{platform.left, platform.top, platform.right, platform.bottom}), (std::vector{0, 0, 0, 0}));
    EXPECT_EQ((std::vector{gui.Left, gui.Top, gui.Right, gui.Bottom}), (std::vector{0, 0, 0, 0}));
}

// The return value follows whether the set has members afterwards: an empty rectangle, zero or
// inverted like (5,5,1,1), gives false on an empty set and true once kLeft is in, and it never
// becomes a member.
TEST(TVoRectSet, UnionWithEmptyRectangleChangesNothing) {
    TVoRectSet s;
    EXPECT_FALSE(s.UnionRect(kZero));
    EXPECT_FALSE(s.UnionRect(VoRect(5, 5, 1, 1)));
    EXPECT_TRUE(s.Members().empty());
    s.UnionRect(kLeft);
    EXPECT_TRUE(s.UnionRect(VoRect(5, 5, 1, 1)));
    EXPECT_EQ(MembersOf(s), std::vector{kLeft});
}

// In the cascade case, (8,0,14,4) overlaps kLeft only, so the box grows to (0,0,14,10). That box
// now overlaps (12,8,20,20) on x 12..14 and y 8..10, so both fold into (0,0,20,20). The merged box
// goes to the end, so an absorbed and re-added member changes place.
TEST(TVoRectSet, UnionMergesByBoundingBoxAndAppends) {
    const struct {
        const char* Name;
        std::vector<TVoRect> Start;
        TVoRect Added;
        std::vector<TVoRect> Members;
    } cases[] = {
        {"cascade: the grown box reaches a member r did not",
         {kLeft, VoRect(12, 8, 20, 20)}, VoRect(8, 0, 14, 4), {VoRect(0, 0, 20, 20)}},
        {"the grown box reaches a member already passed",
         {VoRect(12, 8, 20, 20), kLeft}, VoRect(8, 0, 14, 4), {VoRect(0, 0, 20, 20)}},
        {"bridge over both", {kLeft, kRight}, VoRect(5, 0, 25, 10), {VoRect(0, 0, 30, 10)}},
        {"untouched member keeps its place",
         {kLeft, VoRect(12, 12, 20, 20)}, VoRect(8, 0, 14, 4), {VoRect(12, 12, 20, 20), VoRect(0, 0, 14, 10)}},
        {"shared edge is no overlap", {kLeft}, VoRect(10, 0, 20, 10), {kLeft, VoRect(10, 0, 20, 10)}},
        {"inside a member: same extents, moved to the end", {kLeft, kRight}, VoRect(2, 2, 4, 4), {kRight, kLeft}},
    };
    for (const auto& c : cases) {
        TVoRectSet s;
        for (const TVoRect& r : c.Start) s.UnionRect(r);
        // ASSERT stops here if Start itself merged, since the later expectations would then test
        // nothing.
        ASSERT_EQ(MembersOf(s), c.Start) << c.Name;
        EXPECT_TRUE(s.UnionRect(c.Added)) << c.Name;
        EXPECT_EQ(MembersOf(s), c.Members) << c.Name;
    }
    // Members that only share an edge stay two, but the bounds still span both.
    EXPECT_EQ(SetOf({kLeft, VoRect(10, 0, 20, 10)}).AllUnionRect(), VoRect(0, 0, 20, 10));
}

// UnionRectSet unions each member in turn, and an empty argument returns false; the third call
// bridges kLeft and kRight into (0,0,30,10).
TEST(TVoRectSet, UnionRectSetAddsEachMember) {
    TVoRectSet s;
    EXPECT_FALSE(s.UnionRectSet(TVoRectSet()));
    EXPECT_TRUE(s.UnionRectSet(SetOf({kLeft, kRight})));
    EXPECT_TRUE(s.UnionRectSet(SetOf({VoRect(5, 0, 25, 10)})));
    EXPECT_EQ(MembersOf(s), std::vector{VoRect(0, 0, 30, 10)});
}

// Each member is clipped where it stands, a member whose clip is empty is dropped, and false comes
// back only when none is left.
TEST(TVoRectSet, IntersectRectClipsAndDropsMembers) {
    TVoRectSet s = SetOf({kLeft, kRight});
    EXPECT_TRUE(s.IntersectRect(VoRect(-5, -5, 40, 40)));  // contains all: unchanged
    EXPECT_EQ(MembersOf(s), (std::vector{kLeft, kRight}));
    // (5,2,25,10) keeps the right part of kLeft and the left part of kRight.
    EXPECT_TRUE(s.IntersectRect(VoRect(5, 2, 25, 10)));
    EXPECT_EQ(MembersOf(s), (std::vector{VoRect(5, 2, 10, 10), VoRect(20, 2, 25, 10)}));
    EXPECT_TRUE(s.IntersectRect(VoRect(20, 0, 30, 10)));  // first member dropped, second kept
    EXPECT_EQ(MembersOf(s), std::vector{VoRect(20, 2, 25, 10)});
    EXPECT_FALSE(s.IntersectRect(VoRect(100, 100, 110, 110)));
    EXPECT_TRUE(s.Members().empty());

    TVoRectSet t = SetOf({kLeft});
    EXPECT_FALSE(t.IntersectRect(VoRect(5, 5, 1, 1)));  // empty clip
    EXPECT_TRUE(t.Members().empty());
}

// The set is clipped by each member of the argument in turn, not by their union: kLeft clipped to
// (0,0,5,10) and then to (5,0,10,10) leaves nothing, yet the call returns true. An empty argument
// returns false and leaves the set as it was.
TEST(TVoRectSet, IntersectRectSetClipsInTurn) {
    TVoRectSet s = SetOf({kLeft});
    EXPECT_TRUE(s.IntersectRectSet(SetOf({VoRect(0, 0, 5, 10), VoRect(5, 0, 10, 10)})));
    EXPECT_TRUE(s.Members().empty());

    TVoRectSet t = SetOf({kLeft});
    EXPECT_FALSE(t.IntersectRectSet(TVoRectSet()));
    EXPECT_EQ(MembersOf(t), std::vector{kLeft});
}

// Each member gets TVoRect::SubtractRect, which removes only a band across a whole side, and
// members left empty are dropped; every cut here returns true, even when nothing remains.
// (5,-1,25,11) spans kLeft's full height from x 5 and kRight's up to x 25, leaving (0,0,5,10) and
// (25,0,30,10).
TEST(TVoRectSet, SubtractRectCutsBandsAndRemovesCovered) {
    const struct {
        TVoRect Cut;
        std::vector<TVoRect> Members;
    } cases[] = {
        {VoRect(0, 0, 10, 4), {VoRect(0, 4, 10, 10), kRight}},
        {VoRect(2, 2, 4, 4), {kLeft, kRight}},     // a hole leaves the member whole
        {VoRect(8, 8, 12, 12), {kLeft, kRight}},   // so does a corner
        {VoRect(-5, -5, 15, 15), {kRight}},
        {VoRect(-5, -5, 35, 15), {}},              // covers both: the walk must not skip the second
        {VoRect(5, -1, 25, 11), {VoRect(0, 0, 5, 10), VoRect(25, 0, 30, 10)}},
    };
    for (const auto& c : cases) {
        TVoRectSet s = SetOf({kLeft, kRight});
        EXPECT_TRUE(s.SubtractRect(c.Cut)) << testing::PrintToString(c.Cut);
        EXPECT_EQ(MembersOf(s), c.Members) << testing::PrintToString(c.Cut);
    }
    TVoRectSet s = SetOf({kLeft, kRight});
    // The argument's members are applied in order: (0,0,10,4) trims kLeft to (0,4,10,10) and
    // (15,-1,35,11) covers kRight.
    EXPECT_TRUE(s.SubtractRectSet(SetOf({VoRect(0, 0, 10, 4), VoRect(15, -1, 35, 11)})));
    EXPECT_EQ(MembersOf(s), std::vector{VoRect(0, 4, 10, 10)});
}

// OffsetRect moves every member, the bounds and the TRect conversion follow, and SetRectEmpty
// clears the members.
TEST(TVoRectSet, OffsetEmptinessAndBounds) {
    TVoRectSet s = SetOf({kLeft, kRight});
    EXPECT_FALSE(s.IsRectEmpty());
    EXPECT_EQ(s.AllUnionRect(), VoRect(0, 0, 30, 10));
    EXPECT_TRUE(s.OffsetRect(3, -2));
    EXPECT_EQ(MembersOf(s), (std::vector{VoRect(3, -2, 13, 8), VoRect(23, -2, 33, 8)}));
    EXPECT_EQ(s.AllUnionRect(), VoRect(3, -2, 33, 8));
    const TRect gui = s;
    EXPECT_EQ((std::vector{gui.Left, gui.Top, gui.Right, gui.Bottom}), (std::vector{3, -2, 33, 8}));
    EXPECT_TRUE(s.SetRectEmpty());
    EXPECT_TRUE(s.IsRectEmpty());
    EXPECT_TRUE(s.Members().empty());
}

// Self-assignment keeps the members and their order; assignment replaces the target's old member,
// and later changes to the source leave the copy alone.
TEST(TVoRectSet, CopiesAndSelfAssignmentKeepOrder) {
    TVoRectSet s = SetOf({kRight, kLeft});
    TVoRectSet& alias = s;
    s = alias;
    EXPECT_EQ(MembersOf(s), (std::vector{kRight, kLeft}));
    TVoRectSet copy;
    copy.UnionRect(VoRect(50, 50, 60, 60));
    copy = s;
    s.OffsetRect(1, 1);
    EXPECT_EQ(MembersOf(copy), (std::vector{kRight, kLeft}));
}

// An argument that is this set, or one of its members, is read as it stood on entry.
TEST(TVoRectSet, ArgumentsThatAliasTheSet) {
    TVoRectSet s = SetOf({kLeft, kRight});
    EXPECT_TRUE(s.SubtractRect(s.Members()[0]));
    EXPECT_EQ(MembersOf(s), std::vector{kRight});

    constexpr TVoRect kFar = VoRect(40, 0, 50, 10);
    s = SetOf({kLeft, kRight, kFar});
    // Clipping to kRight drops kLeft, which ends at x 10, and kFar, which starts at x 40.
    EXPECT_TRUE(s.IntersectRect(s.Members()[1]));
    EXPECT_EQ(MembersOf(s), std::vector{kRight});

    s = SetOf({kLeft, kRight});
    // kLeft is already a member, so it is absorbed and re-added at the end.
    EXPECT_TRUE(s.UnionRect(s.Members()[0]));
    EXPECT_EQ(MembersOf(s), (std::vector{kRight, kLeft}));

    s = SetOf({kLeft, kRight});
    // The entry members are kLeft, kRight: re-adding kLeft moves it behind kRight, then re-adding
    // kRight moves that behind kLeft, so the order ends as it began.
    EXPECT_TRUE(s.UnionRectSet(s));
    EXPECT_EQ(MembersOf(s), (std::vector{kLeft, kRight}));

    s = SetOf({kLeft, kRight});
    EXPECT_TRUE(s.IntersectRectSet(s));  // clipped to kLeft, then to kRight
    EXPECT_TRUE(s.Members().empty());

    s = SetOf({kLeft, kRight});
    EXPECT_TRUE(s.SubtractRectSet(s));
    EXPECT_TRUE(s.Members().empty());
}

}  // namespace
}  // namespace vorlane
