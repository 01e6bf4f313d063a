// The timeline driven with real mouse events: pixel mapping, cursor drags and their seek
// rule, strip clicks, marks and highlight dragging, position setters, ticks, the player's
// hooks and narrow strips.
#include "controls/VxPlayerTimeline.h"

#include "LogPlayer.h"

#include "com/Apartment.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/SysUtils.h"

#include <QTest>
#include <gtest/gtest.h>

#include <limits>

namespace {

class PlayerTimelineTest : public ::testing::Test {
protected:
    PlayerTimelineTest()
    {
        FBoxes = vcl::SetMessageBoxHook([](const vcl::TMessageBox &box) { ADD_FAILURE() << box.Text.toStdString(); });
        Form.SetBounds(0, 0, 600, 200);
        Line = new TVxPlayerTimeline(&Form);
        Form.Show();
    }
    ~PlayerTimelineTest() override { vcl::SetMessageBoxHook(FBoxes); }
    TLogPlayer *Bind(std::int64_t frames)
    {
        auto *player = new TLogPlayer(&Form, Log);
        player->SetParent(&Form);
        player->FrameCount = frames;
        player->CurrentFrame = 0;
        player->SetPlayerState(psPause);
        Line->SetPlayerLib(player);
        Log.clear();
        return player;
    }
    int CursorCentre() const { return Line->CursorImage()->Left() + 10; }
    // Presses the cursor at its centre line, moves it by dx pixels and lets go.
    void DragCursor(int dx)
    {
        QWidget *w = Line->CursorImage()->Handle();
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 5));
        QTest::mouseMove(w, QPoint(10 + dx, 5));
            // The cursor moved with the pointer: the pointer is over its centre again.
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 5));
    }
    bool TickAt(int x)
    {
        const QImage shot = Line->Handle()->grab().toImage();
        return qGray(shot.pixel(x, Line->Height() - 3)) < 80;
    }

    vcl::TMessageBoxHook FBoxes;
    com::TComInitializer Com;
    std::vector<std::string> Log;
    vcl::TForm Form{nullptr};
    TVxPlayerTimeline *Line = nullptr;
};

} // namespace

TEST_F(PlayerTimelineTest, PlacesTheCursorByPixelWithHalvesToEven)
{
    EXPECT_EQ(Line->Parent(), &Form); // the owner holds it
    EXPECT_EQ(Line->Width(), 512);
    EXPECT_FALSE(Line->Enabled());
    EXPECT_EQ(Line->CursorImage()->Left(), -10);
    Line->SetPosition(0.5);
    EXPECT_EQ(CursorCentre(), 256); // 255.5 goes to the even neighbour
    EXPECT_EQ(Line->CursorImage()->Left(), 246);
    EXPECT_DOUBLE_EQ(Line->Position(), 256.0 / 511.0);
    Line->SetPosition(1.7);
    EXPECT_EQ(CursorCentre(), 511);
    Line->SetPosition(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(CursorCentre(), 0);
    Line->SetPosition(-3);
    EXPECT_EQ(CursorCentre(), 0);

    // The cursor picture: a red line down the middle of white.
    const vcl::TBitmap *cursor = Line->CursorImage()->Picture()->Bitmap();
    EXPECT_EQ(cursor->Width(), 20);
    EXPECT_EQ(cursor->Height(), 32);
    EXPECT_EQ(qRed(cursor->Image().pixel(10, 16)), 255);
    EXPECT_EQ(qGreen(cursor->Image().pixel(10, 16)), 0);
    EXPECT_EQ(cursor->Image().pixel(5, 16), qRgb(255, 255, 255));
    try {
        Line->SetCursorWidth(-1);
        FAIL() << "a negative cursor width was taken";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.Message(), "Cursor Width must be 0 or greater");
    }

    // A strip of one pixel has one position, not a division by zero.
    Line->SetWidth(1);
    Line->SetPosition(0.8);
    EXPECT_EQ(Line->Position(), 0.0);
    EXPECT_EQ(Line->PixelOf(0.8), 0);
}

TEST_F(PlayerTimelineTest, DraggingTheCursorJumpsFarAndSeeksExactlyNear)
{
    TLogPlayer *small = Bind(10000);
    EXPECT_TRUE(Line->Enabled());
    EXPECT_EQ(CursorCentre(), 0); // bound: at the player's frame
    Line->SetPosition(0.9); // with a player in a window: nothing
    EXPECT_EQ(CursorCentre(), 0);
    DragCursor(1); // 1 / 511 of 10,000 frames: about 19.6
    EXPECT_EQ(CursorCentre(), 1);
    EXPECT_EQ(Log, (std::vector<std::string>{"SeekRelativeAbs 0.0020", "SeekRelativeAbs 0.0020"}));

    Line->SetPlayerLib(nullptr);
    small->Free();
    Log.clear();
    TLogPlayer *large = Bind(90000);
    Line->SetPosition(0.9);
    int moves = 0;
    Line->OnCursorMouseMove = [&](vcl::TObject *, vcl::TShiftState, int x, int) { moves = x; };
    DragCursor(3); // to 3 / 511, 2 / 511 past the last seek: about 352 of 90,000 frames
    EXPECT_EQ(CursorCentre(), 3);
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(Log, (std::vector<std::string>{"SeekRelative 0.0059", "SeekRelativeAbs 0.0059"}));
    // A playing player is paused before the seek.
    large->SetPlayerState(psPlay);
    Log.clear();
    DragCursor(1);
    EXPECT_EQ(Log.front(), "Pause");
}

TEST_F(PlayerTimelineTest, ClickingTheStripMovesTheCursorAndSeeks)
{
    std::vector<int> downs;
    Line->OnMouseDown = [&](vcl::TObject *, vcl::TMouseButton, vcl::TShiftState, int x, int) { downs.push_back(x); };
    QTest::mouseClick(Line->Handle(), Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(CursorCentre(), 0); // disabled: the click is only reported
    Bind(1000);
    QTest::mouseClick(Line->Handle(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 5));
    EXPECT_EQ(CursorCentre(), 100);
    EXPECT_EQ(Log, (std::vector<std::string>{"Pause", "SeekRelativeAbs 0.1957 shift"}));
    EXPECT_EQ(downs, (std::vector<int>{100, 100}));
}

TEST_F(PlayerTimelineTest, MarksLayOutTheHighlight)
{
    std::vector<std::string> changes;
    Line->OnInPosChange = [&](vcl::TObject *, double p) { changes.push_back("in " + std::to_string(p).substr(0, 3)); };
    Line->OnOutPosChange = [&](vcl::TObject *, double p) { changes.push_back("out " + std::to_string(p).substr(0, 3)); };
    vcl::TShape *bar = Line->SelBar();
    EXPECT_FALSE(Line->SetMarkIn(0.4, false)); // no mark out: nothing selected
    EXPECT_FALSE(bar->Visible());

    EXPECT_TRUE(Line->SetMarkOut(0.3, true)); // no mark in: from the left end
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Left(), 0);
    EXPECT_EQ(bar->Width(), Line->PixelOf(0.3));
    EXPECT_EQ(Line->MarkIn(), 0.0);

    EXPECT_TRUE(Line->SetMarkOut(0.5, true));
    EXPECT_TRUE(Line->SetMarkIn(0.7, true)); // past the mark out: the mark out goes
    EXPECT_FALSE(Line->MarkOutSet());
    EXPECT_EQ(bar->Left(), Line->PixelOf(0.7));
    EXPECT_EQ(bar->Left() + bar->Width(), 511);
    EXPECT_EQ(Line->MarkOut(), 1.0);

    EXPECT_TRUE(Line->SetMarkOut(0.9, true));
    EXPECT_EQ(bar->Left() + bar->Width(), Line->PixelOf(0.9));
    EXPECT_TRUE(Line->SetMarkIn(0.2, true));
    EXPECT_EQ(bar->Left(), Line->PixelOf(0.2));
    EXPECT_EQ(changes, (std::vector<std::string>{"out 0.3", "out 0.5", "in 0.7", "out 1.0", "out 0.9", "in 0.2"}));

    // The marks follow a resize.
    Line->SetWidth(301);
    EXPECT_EQ(bar->Left(), 60);
    EXPECT_EQ(bar->Left() + bar->Width(), 270);
}

TEST_F(PlayerTimelineTest, DraggingTheHighlightsEndsMovesTheMarks)
{
    TLogPlayer *player = Bind(1000);
    player->MarkInNotify(true, 0.2);
    Line->SetMarkOut(0.6, true);
    vcl::TShape *bar = Line->SelBar();
    const int left = bar->Left(), right = bar->Left() + bar->Width();
    QWidget *w = bar->Handle();
    // Without AllowDragHighlight a press is a click on the strip.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(CursorCentre(), left + 5);
    Log.clear();

    Line->SetAllowDragHighlight(true);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(w, QPoint(-5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-5, 5));
    EXPECT_EQ(bar->Left(), left - 10);
    EXPECT_EQ(bar->Left() + bar->Width(), right); // the other end stays
    EXPECT_DOUBLE_EQ(Line->MarkIn(), (left - 10) / 511.0);
    EXPECT_EQ(Log, (std::vector<std::string>{"MarkInPos " + QString::number((left - 10) / 511.0, 'f', 4).toStdString()}));
    Log.clear();
    const int width = bar->Width();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(width - 3, 5));
    QTest::mouseMove(w, QPoint(width + 17, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(width + 17, 5));
    EXPECT_EQ(bar->Left() + bar->Width(), right + 20);
    EXPECT_DOUBLE_EQ(Line->MarkOut(), (right + 20) / 511.0);
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(PlayerTimelineTest, TicksFollowTheirSettingsWhichNeverStick)
{
    EXPECT_TRUE(TickAt(10));
    EXPECT_FALSE(TickAt(15));
    Line->SetTickSpacing(0);
    EXPECT_FALSE(TickAt(10));
    EXPECT_FALSE(TickAt(20));
    Line->SetTickSpacing(4); // back from 0
    EXPECT_EQ(Line->TickSpacing(), 4);
    EXPECT_TRUE(TickAt(12));
    Line->SetTickSpacing(10000); // wider than the strip
    EXPECT_EQ(Line->TickSpacing(), 4);
    Line->SetTickSpacing(-3); // taken, and draws no ticks
    EXPECT_EQ(Line->TickSpacing(), -3);
    EXPECT_FALSE(TickAt(0));
    EXPECT_FALSE(TickAt(12));
    Line->SetTickSpacing(4);
    Line->SetTickHeight(0);
    EXPECT_FALSE(TickAt(12));
    Line->SetTickHeight(-4); // taken, no ticks; the highlight fills the strip below no ticks
    EXPECT_EQ(Line->TickHeight(), -4);
    EXPECT_FALSE(TickAt(12));
    EXPECT_EQ(Line->SelBar()->Height(), 36);
    Line->SetTickHeight(6);
    EXPECT_EQ(Line->TickHeight(), 6);
    EXPECT_EQ(Line->SelBar()->Height(), 26);
    Line->SetTickHeight(33);
    EXPECT_EQ(Line->TickHeight(), 6);
    Line->SetHeight(40);
    EXPECT_EQ(Line->CursorImage()->Height(), 40);
    EXPECT_EQ(Line->CursorImage()->Picture()->Bitmap()->Height(), 40);
    EXPECT_EQ(Line->SelBar()->Height(), 34);
    // Once lower than its ticks the strip keeps its height.
    Line->SetHeight(5);
    EXPECT_EQ(Line->Height(), 5);
    Line->SetHeight(40);
    EXPECT_EQ(Line->Height(), 5);
    Line->SetWidth(300); // the width still changes
    EXPECT_EQ(Line->Width(), 300);
}

TEST_F(PlayerTimelineTest, ACursorOfWidthZeroDrawsOnePixel)
{
    Line->SetCursorWidth(0);
    const QImage cursor = Line->CursorImage()->Picture()->Bitmap()->Image();
    // From y = 0 to the line's end point, which a line leaves out.
    for (const int y : {0, 16, 30})
        EXPECT_EQ(cursor.pixel(10, y), qRgb(255, 0, 0)) << y;
    EXPECT_EQ(cursor.pixel(9, 16), qRgb(255, 255, 255));
    EXPECT_EQ(cursor.pixel(11, 16), qRgb(255, 255, 255));
}

// Resized by its anchors without a player, the cursor stays where it was put; with a
// player it goes back to the last position read.
TEST_F(PlayerTimelineTest, AResizeMovesTheCursorOnlyWithAPlayer)
{
    Line->SetAnchors({vcl::akLeft, vcl::akTop, vcl::akRight});
    Line->SetPosition(0.5);
    ASSERT_EQ(Line->CursorImage()->Left(), 246);
    (void)Line->Position(); // read: the last position is 0.5
    Line->SetPosition(0.0); // placed, not read
    Form.SetWidth(Form.Width() - 100);
    EXPECT_EQ(Line->Width(), 412);
    EXPECT_EQ(Line->CursorImage()->Left(), -10);
    Form.SetWidth(Form.Width() + 100);
    TLogPlayer *player = Bind(1000);
    player->PositionUpdate(0.5);
    ASSERT_EQ(CursorCentre(), 256);
    (void)Line->Position();
    Form.SetWidth(Form.Width() - 100);
    EXPECT_EQ(CursorCentre(), Line->PixelOf(0.5));
    EXPECT_EQ(CursorCentre(), 206);
}

TEST_F(PlayerTimelineTest, FollowsThePlayersHooksUntilThePlayerGoes)
{
    vcl::TForm other(nullptr);
    auto *player = new TLogPlayer(&other, Log);
    player->SetParent(&other);
    Line->SetPlayerLib(player);
    EXPECT_TRUE(player->HasTimelineHooks());
    EXPECT_FALSE(Line->Enabled());
    player->PositionUpdate(0.5); // disabled: ignored
    EXPECT_EQ(CursorCentre(), 0);
    player->SetPlayerState(psPlay);
    EXPECT_TRUE(Line->Enabled());
    EXPECT_EQ(Line->CursorImage()->Cursor(), vcl::crSizeWE);
    player->PositionUpdate(0.5);
    EXPECT_EQ(CursorCentre(), 256);
    player->SetPlayerState(psClosed);
    EXPECT_FALSE(Line->Enabled());
    EXPECT_EQ(CursorCentre(), 0);
    player->Free();
    EXPECT_EQ(Line->PlayerLib(), nullptr);
    Line->SetPosition(0.25); // without a player again
    EXPECT_EQ(CursorCentre(), Line->PixelOf(0.25));
}
