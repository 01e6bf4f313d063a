// Layout arithmetic of the item grid and recording thumbnail panels.
#include "panels/VxGridLayout.h"
#include "panels/VxGridMoves.h"
#include "panels/VxRecThumbLayout.h"

#include <gtest/gtest.h>

using namespace VxGrid;

TEST(GridRounding, HalvesGoToTheEvenNeighbour)
{
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {121.5, 122}, {148.5, 148},
        {140.76, 141}, {188.4375, 188}, {3.49999, 3}, {3.50001, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundTiesToEven(c.in), c.out) << c.in;
}

namespace {
TBaseGridInput DesignPanel(int top = 0)
{
    TBaseGridInput in;
    in.ItemsPerWidth = 3;
    in.Left = 10;
    in.Top = top;
    in.Width = 714;
    in.Height = 680;
    in.Count = 12;
    in.CaptionHeight = 16;
    return in;
}
} // namespace

TEST(BaseGridLayout, DesignSizeGivesFourRowsOnA238By169Pitch)
{
    const TGridLayout g = BaseGridLayout(DesignPanel());
    EXPECT_EQ(g.ItemWidth, 190);
    EXPECT_EQ(g.ItemHeight, 141);
    EXPECT_EQ(g.PitchX, 238);
    EXPECT_EQ(g.PitchY, 169);
    ASSERT_EQ(g.Items.size(), 12u);
    const int rowTops[] = {0, 169, 338, 507};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(g.Items[i].Top, rowTops[i / 3]) << i;
        EXPECT_EQ(g.Items[i].Left, 10 + 48 + (i % 3) * 238) << i;
        EXPECT_TRUE(g.Items[i].InView()) << i;
    }
    EXPECT_EQ(g.Range.FirstVisible, 0);
    EXPECT_EQ(g.Range.LastVisible, 11);
    EXPECT_EQ(g.Range.EndRow, 3);
    EXPECT_FALSE(g.Range.TopOverflow);
    EXPECT_FALSE(g.Range.BottomOverflow);
}

TEST(BaseGridLayout, BottomTestComparesParentPositionWithPanelHeight)
{
    // T + 507 + 141 + 16 = 684 > 680 at T = 20: the last row no longer fits.
    const TGridLayout g = BaseGridLayout(DesignPanel(20));
    EXPECT_EQ(g.Items[9].Top, 20 + 507);
    EXPECT_FALSE(g.Items[9].InView());
    EXPECT_TRUE(g.Items[8].InView());
    EXPECT_EQ(g.Range.LastVisible, 8);
    EXPECT_EQ(g.Range.EndRow, 2);
    EXPECT_TRUE(g.Range.BottomOverflow);
    EXPECT_FALSE(g.Range.TopOverflow);
}

TEST(BaseGridLayout, ScrolledOneRowHidesTheFirstRow)
{
    TBaseGridInput in = DesignPanel();
    in.StartRow = 1;
    const TGridLayout g = BaseGridLayout(in);
    EXPECT_EQ(g.Items[0].Top, -169);
    EXPECT_FALSE(g.Items[0].InView());
    EXPECT_TRUE(g.Items[3].InView());
    EXPECT_EQ(g.Items[3].Top, 0);
    EXPECT_TRUE(g.Range.TopOverflow);
    EXPECT_EQ(g.Range.FirstVisible, 3);
    EXPECT_EQ(g.Range.LastVisible, 11);
}

TEST(BaseGridLayout, WidthScaleInSinglePrecision)
{
    const struct { int perRow, width, itemWidth; } cases[] = {
        {2, 714, 309}, // the design width with two a row
        {2, 601, 253}, // (601 - 96) / 2 = 252.5 exactly, but the single scale lands above
        {2, 603, 253}, // 253.5 exactly, single scale lands below
        {1, 238, 190},
    };
    for (const auto &c : cases) {
        TBaseGridInput in = DesignPanel();
        in.ItemsPerWidth = c.perRow;
        in.Width = c.width;
        EXPECT_EQ(BaseGridLayout(in).ItemWidth, c.itemWidth) << c.perRow << " at " << c.width;
    }
}

TEST(BaseGridLayout, TooSmallPanelGivesEmptyItemsNotNegativeOnes)
{
    TBaseGridInput in = DesignPanel();
    in.Width = 100;  // less than the 3 x 48 margins
    in.Height = 50;  // less than the 4 x 28 row gaps
    const TGridLayout g = BaseGridLayout(in);
    EXPECT_EQ(g.ItemWidth, 0);
    EXPECT_EQ(g.ItemHeight, 0);

    in.ItemsPerWidth = 0;
    const TGridLayout none = BaseGridLayout(in);
    EXPECT_TRUE(none.Items.empty());
    EXPECT_EQ(none.Range.FirstVisible, -1);
    EXPECT_EQ(none.Range.LastVisible, -1);
}

TEST(BaseGridLayout, PanelShorterThanAnItemHasAnEmptyRange)
{
    TBaseGridInput in = DesignPanel();
    in.CaptionHeight = 700; // no item can fit at the bottom, the first row fits at the top
    const TGridLayout g = BaseGridLayout(in);
    EXPECT_EQ(g.Range.FirstVisible, -1);
    EXPECT_EQ(g.Range.LastVisible, -1);
    EXPECT_TRUE(g.Range.BottomOverflow);
    for (const TItemPlace &p : g.Items)
        EXPECT_FALSE(p.InView());
}

namespace {
TRecThumbInput RecPanel(int width, int height = 680, int count = 12)
{
    TRecThumbInput in;
    in.Width = width;
    in.Height = height;
    in.Count = count;
    in.CaptionHeight = 16;
    return in;
}
} // namespace

TEST(RecThumbLayout, DefaultWidthTwoItemsOnA370By223Pitch)
{
    const auto g = RecThumbLayout(RecPanel(714));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Spacing, 35);
    EXPECT_EQ(g->ItemsPerWidth, 2);
    EXPECT_EQ(g->ItemWidth, 335);
    EXPECT_EQ(g->ItemHeight, 188);
    EXPECT_EQ(g->PitchX, 370);
    EXPECT_EQ(g->PitchY, 223);
    EXPECT_EQ(g->Items[0].Left, 4);
    EXPECT_EQ(g->Items[0].Top, 4);
    EXPECT_EQ(g->Items[1].Left, 374);
    EXPECT_EQ(g->Items[2].Top, 227);
    // 4 + 2 * 223 + 188 + 16 = 654 fits in 680, the fourth row (673) starts but does not.
    EXPECT_EQ(g->Range.LastVisible, 5);
    EXPECT_EQ(g->Range.EndRow, 2);
    EXPECT_TRUE(g->Range.BottomOverflow);
}

TEST(RecThumbLayout, ThreeNamesAtDefaultWidthFillOneAndAHalfRows)
{
    const auto g = RecThumbLayout(RecPanel(714, 680, 3));
    ASSERT_EQ(g->Items.size(), 3u);
    EXPECT_EQ(g->Items[1].Top, g->Items[0].Top);
    EXPECT_EQ(g->Items[2].Left, g->Items[0].Left);
    EXPECT_EQ(g->Items[2].Top, 4 + 223);
    EXPECT_EQ(g->Range.LastVisible, 2);
    EXPECT_FALSE(g->Range.BottomOverflow);
}

TEST(RecThumbLayout, PictureSizesFollowTheWidth)
{
    const struct { int width, perRow, w, h; } cases[] = {
        {1000, 3, 297, 167}, // 297 / 192 * 108 = 167.06
        {464, 2, 216, 122},  // 121.5 exactly: to the even 122
        {564, 2, 264, 148},  // 148.5 exactly: to the even 148
        {496, 2, 232, 131},  // 130.5 in exact arithmetic, just above in single precision
        {530, 2, 248, 139},  // 139.5 in exact arithmetic, just below in single precision
    };
    for (const auto &c : cases) {
        const auto g = RecThumbLayout(RecPanel(c.width));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->ItemsPerWidth, c.perRow) << c.width;
        EXPECT_EQ(g->ItemWidth, c.w) << c.width;
        EXPECT_EQ(g->ItemHeight, c.h) << c.width;
    }
}

TEST(RecThumbLayout, WidthsOutsideTheGridRangeKeepOneColumn)
{
    const struct { int width, w, h; } cases[] = {
        {392, 384, 216}, // a single item of twice MinWidth grows with the panel
        {460, 452, 254},
        {221, 213, 120}, // one MinWidth item no longer fits: the item takes what is left
        {100, 92, 52},
        {8, 0, 0},       // nothing but the frame margins
        {3, 0, 0},
        {0, 0, 0},
    };
    for (const auto &c : cases) {
        const auto g = RecThumbLayout(RecPanel(c.width));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->ItemsPerWidth, 1) << c.width;
        EXPECT_EQ(g->ItemWidth, c.w) << c.width;
        EXPECT_EQ(g->ItemHeight, c.h) << c.width;
        EXPECT_EQ(g->Items[1].Left, g->Items[0].Left) << c.width;
    }
}

TEST(RecThumbLayout, NoLayoutWithoutAPositiveMinWidth)
{
    TRecThumbInput in = RecPanel(714);
    in.MinWidth = 0;
    EXPECT_FALSE(RecThumbLayout(in));
    in.MinWidth = -35; // would make the per-row divisor M + p zero
    EXPECT_FALSE(RecThumbLayout(in));
}

TEST(RecThumbLayout, ShortPanelHasNoItemInView)
{
    const auto g = RecThumbLayout(RecPanel(714, 150));
    EXPECT_EQ(g->Range.FirstVisible, -1);
    EXPECT_EQ(g->Range.LastVisible, -1);
    EXPECT_TRUE(g->Range.BottomOverflow);
}

TEST(GridMoves, HorizontalMovesStopAtRowEndsAndTheLastItem)
{
    const struct { int selected, count; bool right; int target; } cases[] = {
        {0, 12, true, 1}, {1, 12, true, 2}, {2, 12, true, -1},  // last of a row
        {3, 12, false, -1}, {4, 12, false, 3},                 // first of a row
        {10, 11, true, -1},                                    // last item, middle column
        {9, 11, true, 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HorizontalMoveTarget(c.selected, 3, c.count, c.right), c.target)
            << c.selected << (c.right ? " right" : " left");
    EXPECT_EQ(HorizontalMoveTarget(0, 0, 12, true), -1);
}

TEST(GridMoves, VerticalMovesAllowedUpToTheLastFullRow)
{
    EXPECT_FALSE(VerticalMoveAllowed(2, 3, 12, true));
    EXPECT_TRUE(VerticalMoveAllowed(3, 3, 12, true));
    EXPECT_TRUE(VerticalMoveAllowed(9, 3, 12, false));  // last full row: lands on the last item
    EXPECT_TRUE(VerticalMoveAllowed(10, 3, 13, false)); // row 3 of 13 items
    EXPECT_FALSE(VerticalMoveAllowed(12, 3, 13, false)); // the short row below the full ones
    EXPECT_FALSE(VerticalMoveAllowed(0, 0, 12, false));
}
