// The item grid panel's own behaviour: its layout in the parent's coordinates, scrolling,
// the selection frame and its moves, item visibility and fonts. A small descendant builds
// the items the way the web panel does, as controls of the panel's parent.
#include "panels/VxBasePanels.h"

#include "vcl/Dialogs.h"
#include "vcl/Form.h"

#include <QDir>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

class TGridTestPanel : public TVxBasePanel {
public:
    explicit TGridTestPanel(TComponent *AOwner) : TVxBasePanel(AOwner) { SetCount(12); }

    void SetCount(int ItemCount) override
    {
        if (ItemCount == FCount)
            return;
        while (static_cast<int>(FItemList.size()) < ItemCount) {
            auto *site = new TSite;
            site->Shape = new TShape(this);
            site->Shape->SetParent(Parent());
            site->Image = new TImage(this);
            site->Image->SetParent(Parent());
            site->Number = new TLabel(this);
            site->Number->SetParent(Parent());
            site->Caption = new TLabel(this);
            site->Caption->SetParent(Parent());
            site->Caption->SetAutoSize(false);
            FItemList.push_back(site);
        }
        while (static_cast<int>(FItemList.size()) > ItemCount) {
            FreeItemControls(FItemList.back());
            FItemList.pop_back();
        }
        FCount = ItemCount;
        RunLayout();
    }
    bool ClickSelected(bool) override { return false; }
    void SetWebForm(TVxPageCapture *form) { FWebForm = form; }
    TSite *Site(int i) { return FItemList.at(static_cast<size_t>(i)); }

protected:
    void ShapeMouseUp(TObject *, TMouseButton, TShiftState, int, int) override {}
};

struct GridFixture : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TGridTestPanel *panel = nullptr;
    std::vector<std::string> events;
    int beeps = 0;
    TBeepHook previousBeep;

    void SetUp() override { previousBeep = SetBeepHook([this](unsigned) { ++beeps; }); }
    void TearDown() override
    {
        form.reset();
        SetBeepHook(previousBeep);
    }
    // A panel at (10, top) of the design size, loaded as a form would load it.
    void Create(int top = 0)
    {
        form->SetBounds(0, 0, 1200, 1000);
        TLoadingScope scope(form.get());
        panel = new TGridTestPanel(form.get());
        panel->SetBounds(10, top, 714, 680);
        panel->OnChange = [this](TObject *, int first, int last) {
            events.push_back("change " + std::to_string(first) + " " + std::to_string(last));
        };
        panel->OnTopOverflow = [this](TObject *, bool o) { events.push_back(o ? "top yes" : "top no"); };
        panel->OnBottomOverflow = [this](TObject *, bool o) { events.push_back(o ? "bottom yes" : "bottom no"); };
    }
    TRect Picture(int i) { return panel->Site(i)->Image->BoundsRect(); }
    void Relayout()
    {
        events.clear();
        panel->SetHeight(panel->Height() + 1);
        events.clear();
        panel->SetHeight(panel->Height() - 1);
    }
};

TEST_F(GridFixture, DesignSizeLaysFourRowsOutInTheParent)
{
    Create();
    Relayout();
    EXPECT_EQ(events, (std::vector<std::string>{"top no", "bottom no", "change 0 11"}));
    for (int i = 0; i < 12; ++i) {
        const TSite *s = panel->Item(i);
        const int x = 10 + 48 + (i % 3) * 238;
        const int y = (i / 3) * 169;
        EXPECT_EQ(s->Image->Parent(), form.get());
        EXPECT_EQ(s->Shape->BoundsRect(), Bounds(x, y, 190, 141)) << i;
        EXPECT_EQ(s->Image->BoundsRect(), Bounds(x, y, 190, 141)) << i;
        EXPECT_EQ(s->Number->Left(), x - 30);
        EXPECT_EQ(s->Number->Top(), y);
        EXPECT_EQ(s->Caption->BoundsRect().Left, x - 20);
        EXPECT_EQ(s->Caption->Width(), 230);
        EXPECT_EQ(s->Caption->Top(), y + 141 + 6);
        EXPECT_TRUE(s->UserData);
        EXPECT_TRUE(s->Shape->Visible());
    }
    // Loading selected item 0: the frame is SelectWidth wider on the left and top and
    // SelectWidth + 1 on the right and bottom.
    EXPECT_EQ(panel->SelectShape()->Parent(), form.get());
    EXPECT_EQ(panel->SelectShape()->BoundsRect(), Rect(58 - 4, -4, 58 + 190 + 5, 141 + 5));
    EXPECT_EQ(panel->SelectedRow(), 0);
    EXPECT_EQ(panel->SelectedCol(), 0);
}

TEST_F(GridFixture, ItemsPerWidthIsLimitedByTheWidth)
{
    Create();
    panel->SetItemsPerWidth(4); // 714 < 4 x 238
    panel->SetItemsPerWidth(0);
    EXPECT_EQ(panel->ItemsPerWidth(), 3);
    panel->SetItemsPerWidth(2);
    EXPECT_EQ(Picture(1), Bounds(10 + 48 + 309 + 48, 0, 309, 141));
    EXPECT_EQ(panel->RowCount(), 6);

    // The owner hears of the number that fits and may take it.
    std::vector<int> offered;
    panel->OnItemsPerWidth = [&](TObject *, int n) {
        offered.push_back(n);
        panel->SetItemsPerWidth(n);
    };
    panel->SetWidth(760);
    EXPECT_EQ(offered, (std::vector<int>{3}));
    EXPECT_EQ(panel->ItemsPerWidth(), 3);
    EXPECT_EQ(Picture(0).Width(), 205); // (760 - 144) / 570 x 190 = 205.33
}

TEST_F(GridFixture, ScrollingOneRowHidesTheFirstRowAndFollowsWithTheFrame)
{
    Create();
    events.clear();
    panel->SetStartRow(1);
    EXPECT_EQ(events, (std::vector<std::string>{"top yes", "bottom no", "change 3 11"}));
    EXPECT_EQ(Picture(0).Top, -169);
    EXPECT_FALSE(panel->Item(0)->UserData);
    EXPECT_FALSE(panel->Item(0)->Image->Visible());
    EXPECT_EQ(Picture(3).Top, 0);
    EXPECT_EQ(panel->SelectedIndex(), 3); // the frame was on the row that left the window
    EXPECT_EQ(panel->StartRow(), 1);
}

TEST_F(GridFixture, StartRowOutsideTheFullRowsIsIgnored)
{
    Create();
    panel->SetCount(13);
    EXPECT_EQ(panel->RowCount(), 4);
    events.clear();
    for (int bad : {4, -1, 0}) {
        panel->SetStartRow(bad);
        EXPECT_EQ(panel->StartRow(), 0) << bad;
    }
    EXPECT_TRUE(events.empty());
    panel->SetStartRow(3);
    EXPECT_EQ(panel->StartRow(), 3);
}

TEST_F(GridFixture, HorizontalMovesStopAtRowEnds)
{
    Create();
    panel->SetCount(11);
    const struct { int from; bool right; bool moved; int to; } cases[] = {
        {0, true, true, 1}, {2, true, false, 2}, {3, false, false, 3}, {4, false, true, 3},
        {10, true, false, 10}, // the last item
    };
    for (const auto &c : cases) {
        panel->SelectItem(c.from, true);
        EXPECT_EQ(panel->SelectItemHorizontal(c.right), c.moved) << c.from;
        EXPECT_EQ(panel->SelectedIndex(), c.to) << c.from;
    }
}

TEST_F(GridFixture, DownFromTheLastFullRowLandsOnTheLastItem)
{
    Create();
    const struct { int count, from; bool moved; int to; } cases[] = {
        {12, 1, true, 4}, {12, 9, true, 11}, {12, 10, true, 11}, {12, 11, true, 11},
        {13, 10, true, 12}, {13, 9, true, 12}, {13, 12, false, 12},
    };
    for (const auto &c : cases) {
        panel->SetCount(c.count);
        panel->SelectItem(c.from, true);
        EXPECT_EQ(panel->SelectItemVertical(false), c.moved) << c.count << " from " << c.from;
        EXPECT_EQ(panel->SelectedIndex(), c.to) << c.count << " from " << c.from;
    }
    panel->SelectItem(1, true);
    EXPECT_FALSE(panel->SelectItemVertical(true));
    panel->SelectItem(4, true);
    EXPECT_TRUE(panel->SelectItemVertical(true));
    EXPECT_EQ(panel->SelectedIndex(), 1);
}

TEST_F(GridFixture, VerticalMovesScrollAtTheWindowEdges)
{
    Create(300); // rows at 300 and 469 fit, 638 does not
    EXPECT_EQ(panel->Item(3)->UserData, true);
    EXPECT_EQ(panel->Item(6)->UserData, false);
    panel->SelectItem(3, true);
    ASSERT_TRUE(panel->SelectItemVertical(false));
    EXPECT_EQ(panel->StartRow(), 1);
    EXPECT_EQ(panel->SelectedIndex(), 6);
    EXPECT_TRUE(panel->Item(6)->UserData);
    ASSERT_TRUE(panel->SelectItemVertical(true));
    EXPECT_EQ(panel->StartRow(), 1);
    EXPECT_EQ(panel->SelectedIndex(), 3);
    ASSERT_TRUE(panel->SelectItemVertical(true));
    EXPECT_EQ(panel->StartRow(), 0);
    EXPECT_EQ(panel->SelectedIndex(), 0);
    EXPECT_EQ(panel->SelectedRow(), 0);
}

TEST_F(GridFixture, SelectingOutsideTheWindowBeepsButMovesTheFrame)
{
    Create(300);
    beeps = 0;
    EXPECT_TRUE(panel->SelectItem(9, true));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(panel->SelectShape()->Left(), Picture(9).Left - 4);
    EXPECT_EQ(panel->SelectShape()->Top(), Picture(9).Top - 4);
    EXPECT_TRUE(panel->SelectShape()->Visible());
    EXPECT_TRUE(panel->SelectItem(4, true));
    EXPECT_EQ(beeps, 1);

    EXPECT_FALSE(panel->SelectItem(12, true)); // not an item: only the index is kept
    EXPECT_EQ(panel->SelectedIndex(), 12);
    EXPECT_EQ(panel->SelectShape()->Left(), Picture(4).Left - 4);
    EXPECT_TRUE(panel->SelectItem(4, false));
    EXPECT_FALSE(panel->SelectShape()->Visible());
    EXPECT_EQ(panel->SelectedRow(), -1);
    EXPECT_EQ(panel->SelectedCol(), -1);
}

TEST_F(GridFixture, SiteInfoOfTheSelectedItem)
{
    Create();
    panel->Site(4)->SiteName = QString(300, QLatin1Char('n'));
    panel->Site(4)->URLSite = QStringLiteral("https://example.org/caf\u00e9");
    panel->Site(4)->PicNum = 5;
    panel->SelectItem(4, true);
    TSite site;
    ASSERT_TRUE(panel->GetSiteInfo(site));
    EXPECT_EQ(site.SiteName.size(), 300);
    EXPECT_EQ(site.Image, panel->Item(4)->Image);
    TSiteEx ex;
    ASSERT_TRUE(panel->GetSiteInfo(ex));
    EXPECT_EQ(ex.SiteName.Length, 255);
    EXPECT_EQ(ex.SiteName.ToString(), QString(255, QLatin1Char('n')));
    EXPECT_EQ(ex.URLSite.ToString(), QStringLiteral("https://example.org/caf\u00e9"));
    EXPECT_EQ(static_cast<unsigned char>(ex.URLSite.Chars[23]), 0xE9); // single-byte code page
    EXPECT_EQ(ex.PicNum, 5);
    panel->SelectItem(4, false);
    EXPECT_FALSE(panel->GetSiteInfo(site));
    EXPECT_FALSE(panel->GetSiteInfo(ex));
}

TEST_F(GridFixture, EmptyAnItemResetsTheItem)
{
    Create();
    TSite *s = panel->Site(2);
    s->SiteName = "Title";
    s->URLSite = "https://example.org";
    s->PicNum = 3;
    EXPECT_FALSE(panel->EmptyAnItem(12));
    EXPECT_FALSE(panel->EmptyAnItem(-1));
    EXPECT_TRUE(panel->EmptyAnItem(2));
    EXPECT_EQ(s->Caption->Caption(), "Click above to add a Web page");
    EXPECT_FALSE(s->Image->Visible());
    EXPECT_EQ(s->PicNum, 0);
    EXPECT_TRUE(s->SiteName.isEmpty());
    EXPECT_TRUE(s->URLSite.isEmpty());
}

TEST_F(GridFixture, ClearFreesEveryItemControl)
{
    Create();
    const int before = form->ControlCount();
    panel->Clear();
    EXPECT_EQ(panel->ItemListCount(), 0);
    EXPECT_EQ(form->ControlCount(), before - 12 * 4);
    EXPECT_FALSE(panel->EmptyAnItem(0));
}

TEST_F(GridFixture, ImageUpdateFillsTheCapturedItem)
{
    struct Capture : TVxPageCapture {
        int ItemIndex() const override { return index; }
        QString URLSite() const override { return "https://example.org/"; }
        QString SiteName() const override { return "Example"; }
        int index = 3;
    } capture;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("4.bmp");
    TBitmap bmp;
    bmp.SetSize(20, 16);
    bmp.Image().fill(Qt::yellow);
    bmp.SaveToFile(file);

    Create();
    panel->ImageUpdate(file); // no capture dialog yet: nothing happens
    EXPECT_EQ(panel->Item(3)->PicNum, 0);
    panel->SetWebForm(&capture);
    panel->Site(3)->Image->Hide();
    panel->ImageUpdate(file);
    const TSite *s = panel->Item(3);
    EXPECT_EQ(s->PicNum, 4);
    EXPECT_TRUE(s->Image->Visible());
    EXPECT_EQ(s->Image->Picture()->Width(), 20);
    EXPECT_EQ(s->URLSite, "https://example.org/");
    EXPECT_EQ(s->SiteName, "Example");
    EXPECT_EQ(s->Caption->Caption(), "Example");
    capture.index = 12;
    panel->ImageUpdate(file); // outside the list
    EXPECT_EQ(panel->Item(11)->PicNum, 0);
}

TEST_F(GridFixture, CaptionFontIsSharedByEveryCaption)
{
    Create();
    panel->Site(5)->Caption->Font()->SetName("Courier");
    panel->Site(0)->Caption->Font()->SetSize(14);
    ASSERT_NE(panel->Font()->Size(), 13);
    TFont *f = panel->CaptionFont();
    EXPECT_EQ(f, panel->Item(0)->Caption->Font());
    EXPECT_EQ(panel->Item(5)->Caption->Font()->Size(), 14); // reading handed it on
    EXPECT_EQ(panel->Item(5)->Caption->Font()->Name(), f->Name());

    TFont tahoma;
    tahoma.SetName("Tahoma");
    tahoma.SetSize(13);
    panel->SetCaptionFont(&tahoma);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(panel->Item(i)->Caption->Font()->Size(), 13) << i;

    panel->SetCount(0);
    EXPECT_EQ(panel->CaptionFont(), panel->Font());
    panel->SetCaptionFont(&tahoma); // kept nowhere
    EXPECT_NE(panel->Font()->Size(), 13);
}

TEST_F(GridFixture, VisibilityShowsOnlyItemsInView)
{
    Create();
    panel->SetStartRow(1);
    panel->SetVisible(false);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(panel->Item(i)->Image->Visible()) << i;
        EXPECT_FALSE(panel->Item(i)->Caption->Visible()) << i;
        EXPECT_FALSE(panel->Item(i)->Number->Visible()) << i;
    }
    panel->SetVisible(true);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(panel->Item(i)->Image->Visible(), i >= 3) << i;
        EXPECT_EQ(panel->Item(i)->Caption->Visible(), i >= 3) << i;
        EXPECT_FALSE(panel->Item(i)->Shape->Visible()) << i; // behind a picture
    }
}

TEST_F(GridFixture, ItemColorPaintsEveryRectangle)
{
    Create();
    panel->SetItemColor(clYellow);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(panel->Item(i)->Shape->Brush()->Color(), clYellow);
    panel->SetSelectColor(clBlue);
    EXPECT_EQ(panel->SelectShape()->Brush()->Color(), clBlue);
    panel->SetSelectBorderStyle(psDot);
    EXPECT_EQ(panel->SelectShape()->Pen()->Style(), psDot);
}

TEST_F(GridFixture, ANewParentGetsTheItemsAtThePaint)
{
    Create();
    panel->SelectItem(5, true);
    TPanel *page = new TPanel(form.get());
    page->SetParent(form.get());
    page->SetBounds(0, 0, 1100, 900);
    panel->SetParent(page);
    EXPECT_EQ(panel->Item(0)->Image->Parent(), form.get());
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    panel->Repaint();
    EXPECT_EQ(panel->Item(0)->Image->Parent(), page);
    EXPECT_EQ(panel->SelectShape()->Parent(), page);
    EXPECT_EQ(panel->SelectedIndex(), 5);
    EXPECT_EQ(panel->SelectShape()->Left(), Picture(5).Left - 4);
}

TEST_F(GridFixture, DesignTimePanelHasNoFrame)
{
    form->SetDesigning(true);
    Create();
    EXPECT_EQ(panel->SelectShape(), nullptr);
    EXPECT_TRUE(panel->SelectItem(3, true));
    EXPECT_EQ(panel->SelectedIndex(), 3);
    EXPECT_EQ(panel->SelectedRow(), -1);
    EXPECT_TRUE(panel->SelectItemHorizontal(true));
    EXPECT_EQ(panel->SelectedIndex(), 4);
    // The panel paints a dashed outline with no fill over its client area.
    const QImage shot = panel->Handle()->grab().toImage();
    int dash = 0, gap = 0;
    for (int x = 0; x < shot.width(); ++x)
        (shot.pixelColor(x, 0) == QColor(Qt::black) ? dash : gap) += 1;
    EXPECT_GT(dash, shot.width() / 3);
    EXPECT_GT(gap, shot.width() / 10);
    EXPECT_NE(shot.pixelColor(100, 100), QColor(Qt::black));
}

TEST(GridExpandRect, GrowsOneMoreOnTheRightAndBottom)
{
    EXPECT_EQ(TVxBasePanel::ExpandRect(Rect(0, 0, 10, 20), 4), Rect(-4, -4, 15, 25));
}

} // namespace
