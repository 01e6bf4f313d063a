// The recording thumbnail panel on a form: layout, captions, marquee, icons, clicks and
// item counts, driven through the panel's interface and real mouse events.
#include "panels/VxCaptionFit.h"
#include "panels/VxRecThumbPanels.h"

#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/SysUtils.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

struct RecPanelFixture : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TVxRecThumbPanel *panel = nullptr;
    int beeps = 0;
    TBeepHook previousBeep;

    void SetUp() override
    {
        previousBeep = SetBeepHook([this](unsigned) { ++beeps; });
        form->SetBounds(0, 0, 1200, 800);
        TLoadingScope scope(form.get());
        panel = new TVxRecThumbPanel(form.get());
        panel->SetBounds(4, 4, 714, 680);
    }
    void TearDown() override
    {
        form.reset();
        SetBeepHook(previousBeep);
    }

    static TStringList Names(std::initializer_list<const char *> names)
    {
        TStringList list;
        for (const char *n : names)
            list.Add(QString::fromUtf8(n));
        return list;
    }
    const TSite &Item(int i) const { return *panel->Item(i); }
    static std::unique_ptr<TBitmap> Solid(QColor colour)
    {
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetSize(16, 9);
        bmp->Image().fill(colour);
        return bmp;
    }
    static QColor PictureColour(const TSite &s)
    {
        const TGraphic *g = s.Image->Picture()->Graphic();
        return g ? g->ToImage().pixelColor(0, 0) : QColor();
    }
    static void Pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QTest::qWait(5);
    }
};

TEST_F(RecPanelFixture, DefaultItemsAtTheBenchSize)
{
    ASSERT_EQ(panel->ItemListCount(), 12);
    EXPECT_EQ(panel->Count(), 12);
    EXPECT_EQ(panel->ItemsPerWidth(), 2);
    for (int i = 0; i < 12; ++i) {
        const TSite &s = Item(i);
        EXPECT_EQ(s.Image->Parent(), panel);
        EXPECT_EQ(s.Image->BoundsRect(), Bounds(4 + (i % 2) * 370, 4 + (i / 2) * 223, 335, 188)) << i;
        EXPECT_EQ(s.Number->Caption(), QString::number(i + 1));
        EXPECT_EQ(s.Caption->Caption(), ""); // no file list entry, so no name once laid out
        EXPECT_EQ(s.Caption->BoundsRect().Left, s.Image->Left());
        EXPECT_EQ(s.Caption->Width(), 335);
        EXPECT_EQ(s.Caption->Top(), s.Image->Top() + 188 + 35 / 4);
        EXPECT_EQ(s.Number->Left(), s.Image->Left() + 35 / 4);
        EXPECT_EQ(s.Number->Top(), s.Image->Top() + 35 / 4 + s.Number->Height());
        EXPECT_EQ(s.UserData, i < 6) << i;
        EXPECT_EQ(s.Image->Visible(), i < 6) << i;
        EXPECT_FALSE(s.Shape->Visible());
        EXPECT_TRUE(s.Image->Picture()->Empty()); // built before the default picture existed
    }
    // After loading the frame sits around item 0, SelectWidth wider on the left and top.
    ASSERT_TRUE(panel->SelectShape());
    EXPECT_TRUE(panel->SelectShape()->Visible());
    EXPECT_EQ(panel->SelectShape()->BoundsRect(), Bounds(0, 0, 335 + 9, 188 + 9));
    EXPECT_EQ(panel->SelectedIndex(), 0);
}

TEST_F(RecPanelFixture, WiderPanelLaysOutThreeARow)
{
    panel->SetWidth(1000);
    EXPECT_EQ(panel->ItemsPerWidth(), 3);
    EXPECT_EQ(Item(3).Image->BoundsRect(), Bounds(4, 4 + 167 + 50, 297, 167));
    EXPECT_EQ(Item(2).Image->Left(), 4 + 2 * (297 + 50));
}

TEST_F(RecPanelFixture, WidthsOutsideTheGridRangeStillLayOutOneColumn)
{
    for (int width : {420, 200, 30, 0}) {
        panel->SetWidth(width);
        EXPECT_EQ(panel->ItemsPerWidth(), 1) << width;
        const TRect r = Item(1).Image->BoundsRect();
        EXPECT_GE(r.Width(), 0) << width;
        EXPECT_GE(r.Height(), 0) << width;
        EXPECT_EQ(r.Left, Item(0).Image->Left()) << width;
    }
    panel->SetWidth(420);
    EXPECT_EQ(Item(0).Image->Width(), 412); // one item wider than twice MinWidth
}

TEST_F(RecPanelFixture, ZeroMinWidthLeavesTheItemsWhereTheyAre)
{
    const TRect before = Item(1).Image->BoundsRect();
    panel->SetMinWidth(0);
    panel->SetWidth(1000);
    EXPECT_EQ(Item(1).Image->BoundsRect(), before);
    panel->SetMinWidth(250);
    panel->SetWidth(999);
    EXPECT_EQ(panel->ItemsPerWidth(), 3); // (999 - 8 - 49) div 299
}

TEST_F(RecPanelFixture, FileListGivesCaptionsWithoutFoldersAndExtensions)
{
    const TStringList names = Names({"/rec/news/Evening News.ts", "/rec/Film.2023.mkv", "/rec/a"});
    panel->SetFileList(&names);
    ASSERT_EQ(panel->Count(), 3);
    EXPECT_EQ(Item(0).Caption->Caption(), "Evening News");
    EXPECT_EQ(Item(1).Caption->Caption(), "Film.2023");
    EXPECT_EQ(Item(2).Caption->Caption(), "a");
    EXPECT_EQ(Item(0).SiteName, "/rec/news/Evening News.ts");
    EXPECT_EQ(Item(0).URLSite, "/rec/news/Evening News.ts");
    EXPECT_EQ(Item(1).Image->Top(), Item(0).Image->Top());
    EXPECT_EQ(Item(2).Image->Left(), Item(0).Image->Left());
    EXPECT_EQ(Item(2).Image->Top(), Item(0).Image->Top() + 223);

    panel->SetFileList(panel->FileList()); // its own list: rebuilt from the same names
    ASSERT_EQ(panel->Count(), 3);
    EXPECT_EQ(Item(2).SiteName, "/rec/a");

    panel->SetFileList(nullptr);
    EXPECT_EQ(panel->Count(), 0);
    EXPECT_EQ(panel->FileList()->Count(), 0);
}

TEST_F(RecPanelFixture, NewItemsStartWithTheDefaultPicture)
{
    const auto file = Solid(Qt::green);
    panel->SetFileBitmap(file.get());
    const TStringList names = Names({"/rec/one.ts", "/rec/two.ts"});
    panel->SetFileList(&names);
    EXPECT_EQ(PictureColour(Item(1)), QColor(Qt::green));
    EXPECT_FALSE(panel->FileBitmap()->Transparent());
}

TEST_F(RecPanelFixture, LongNameIsCutAndScrollsWhileSelected)
{
    const QString longName = "A recording with a title far too long for any caption of this panel";
    TStringList names = Names({"/rec/short.ts"});
    names.Add("/rec/" + longName + ".ts");
    panel->SetFileList(&names);
    TLabel *caption = Item(1).Caption;
    const auto width = [caption](const QString &t) { return caption->Canvas()->TextWidth(t); };
    const QString fitted = caption->Caption();
    EXPECT_TRUE(fitted.endsWith("..."));
    EXPECT_TRUE(longName.startsWith(fitted.chopped(3)));
    EXPECT_LT(width(fitted), caption->Width());

    panel->SelectItem(1, true);
    std::vector<QString> seen{caption->Caption()};
    QElapsedTimer t;
    t.start();
    while (seen.size() < 4 && t.elapsed() < 5000) {
        QTest::qWait(5);
        if (caption->Caption() != seen.back())
            seen.push_back(caption->Caption());
    }
    ASSERT_EQ(seen.size(), 4u);
    // Offsets 0 and 1 both show the name from its start, so the first tick shows the
    // whole-name marquee and the next visible change is offset 2.
    const int w = caption->Width();
    EXPECT_EQ(seen[1], VxCaption::MarqueeCaption(longName, 0, w, width));
    EXPECT_EQ(seen[2], VxCaption::MarqueeCaption(longName, 2, w, width));
    EXPECT_EQ(seen[3], VxCaption::MarqueeCaption(longName, 3, w, width));
    EXPECT_GE(t.elapsed(), 3 * 200 - 50); // one step every 200 ms

    panel->SelectItem(0, true);
    EXPECT_EQ(caption->Caption(), fitted);
    Pump(450);
    EXPECT_EQ(caption->Caption(), fitted); // the marquee stopped
    EXPECT_EQ(Item(0).Caption->Caption(), "short");
}

TEST_F(RecPanelFixture, SetIconByIndexAndByName)
{
    const TStringList names = Names({"/rec/One.ts", "/rec/Two.ts", "/rec/Three.ts"});
    panel->SetFileList(&names);
    const auto red = Solid(Qt::red);
    red->SetTransparent(true);

    EXPECT_TRUE(panel->SetIcon(1, red.get(), 3));
    EXPECT_EQ(Item(1).Number->Caption(), "3");
    EXPECT_EQ(PictureColour(Item(1)), QColor(Qt::red));
    EXPECT_FALSE(red->Transparent());
    EXPECT_TRUE(panel->SetIcon(1, red.get(), 0));
    EXPECT_EQ(Item(1).Number->Caption(), "");

    const auto blue = Solid(Qt::blue);
    EXPECT_TRUE(panel->SetIcon(2, blue.get()));
    EXPECT_EQ(Item(2).Number->Caption(), "3"); // the two-argument form leaves the label
    EXPECT_EQ(PictureColour(Item(2)), QColor(Qt::blue));

    EXPECT_TRUE(panel->SetIcon("/rec/One.ts", blue.get(), 7));
    EXPECT_EQ(Item(0).Number->Caption(), "7");
    EXPECT_EQ(PictureColour(Item(0)), QColor(Qt::blue));
    EXPECT_FALSE(panel->SetIcon("/rec/one.ts", red.get(), 1)); // keys are case-sensitive
    EXPECT_FALSE(panel->SetIcon("/rec/Four.ts", red.get(), 1));
    EXPECT_EQ(PictureColour(Item(0)), QColor(Qt::blue));

    for (int bad : {-1, 3})
        EXPECT_FALSE(panel->SetIcon(bad, red.get(), 1)) << bad;
    EXPECT_FALSE(panel->SetIcon(0, nullptr, 1));

    TSite site;
    EXPECT_TRUE(panel->GetSiteInfo(site, 2));
    EXPECT_EQ(site.SiteName, "/rec/Three.ts");
    EXPECT_EQ(site.Image, Item(2).Image);
    EXPECT_FALSE(panel->GetSiteInfo(site, 3));
}

TEST_F(RecPanelFixture, OnGetNameGivesTheKeySetIconFindsItemsBy)
{
    std::vector<int> asked;
    panel->OnGetName = [&](TObject *sender, TStringList *list, int index, QString &name) {
        EXPECT_EQ(sender, panel);
        EXPECT_EQ(list, panel->FileList());
        asked.push_back(index);
        name = "key" + QString::number(index);
    };
    const TStringList names = Names({"/rec/One.ts", "/rec/Two.ts"});
    panel->SetFileList(&names);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(Item(1).URLSite, "key1");
    EXPECT_EQ(Item(1).SiteName, "/rec/Two.ts");
    EXPECT_EQ(Item(1).Caption->Caption(), "Two");
    const auto bmp = Solid(Qt::red);
    EXPECT_TRUE(panel->SetIcon("key1", bmp.get(), 2));
    EXPECT_EQ(Item(1).Number->Caption(), "2");
    EXPECT_FALSE(panel->SetIcon("/rec/Two.ts", bmp.get(), 2));
}

TEST_F(RecPanelFixture, AnItemThatCannotBeBuiltIsSkippedWithABeep)
{
    panel->OnGetName = [](TObject *, TStringList *, int index, QString &) {
        if (index == 1)
            throw Exception("no name");
    };
    const TStringList names = Names({"/rec/One.ts", "/rec/Two.ts", "/rec/Three.ts"});
    beeps = 0;
    panel->SetFileList(&names);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(panel->ItemListCount(), 2);
    EXPECT_EQ(Item(1).SiteName, "/rec/Three.ts");
    EXPECT_EQ(panel->ControlCount(), 1 + 2 * 4); // the frame and two items: nothing left over
    EXPECT_FALSE(panel->SetIcon(2, Solid(Qt::red).get(), 1)); // no third item to set
}

TEST_F(RecPanelFixture, ClicksWithAnyButtonExecuteTheItem)
{
    TStringList names = Names({"/rec/One.ts", "/rec/Two.ts", "/rec/Three.ts"});
    TObject marker;
    names.SetObjects(2, &marker);
    panel->SetFileList(&names);
    form->Show();
    std::vector<QString> executed;
    TObject *object = nullptr;
    panel->OnExecuteItem = [&](TObject *sender, const QString &name, TObject *o) {
        EXPECT_EQ(sender, panel);
        executed.push_back(name);
        object = o;
    };
    panel->SelectItem(0, true);
    const TSite &s = Item(2);
    QTest::mouseClick(s.Image->Handle(), Qt::LeftButton);
    QTest::mouseClick(s.Image->Handle(), Qt::RightButton);
    QTest::mouseClick(s.Number->Handle(), Qt::MiddleButton);
    QTest::mouseClick(s.Caption->Handle(), Qt::LeftButton);
    // The rectangle is hidden behind the picture; its widget still takes the event.
    QTest::mouseClick(s.Shape->Handle(), Qt::RightButton);
    EXPECT_EQ(executed, std::vector<QString>(5, "/rec/Three.ts"));
    EXPECT_EQ(object, &marker);
    EXPECT_EQ(panel->SelectedIndex(), 0); // clicks do not move the selection

    executed.clear();
    panel->OnExecuteItem = nullptr;
    QTest::mouseClick(s.Image->Handle(), Qt::LeftButton); // no handler: nothing happens
    EXPECT_TRUE(executed.empty());
}

TEST_F(RecPanelFixture, ClickSelectedExecutesTheSelectedItem)
{
    const TStringList names = Names({"/rec/One.ts", "/rec/Two.ts"});
    panel->SetFileList(&names);
    std::vector<QString> executed;
    panel->OnExecuteItem = [&](TObject *, const QString &name, TObject *) { executed.push_back(name); };
    panel->SelectItem(1, true);
    EXPECT_TRUE(panel->ClickSelected(false));
    Item(1).Image->Hide(); // falls back to the rectangle
    EXPECT_TRUE(panel->ClickSelected(true));
    EXPECT_EQ(executed, (std::vector<QString>{"/rec/Two.ts", "/rec/Two.ts"}));
    panel->SelectItem(1, false);
    EXPECT_FALSE(panel->ClickSelected(false));
    EXPECT_EQ(executed.size(), 2u);
}

TEST_F(RecPanelFixture, ShrinkingCountRaisesRemoveItemsBeforeAndChangeAfter)
{
    std::vector<std::string> events;
    panel->OnRemoveItems = [&](TObject *) { events.push_back("remove " + std::to_string(panel->ItemListCount())); };
    panel->OnChange = [&](TObject *, int first, int last) {
        events.push_back("change " + std::to_string(first) + " " + std::to_string(last) + " " +
                         std::to_string(panel->ItemListCount()));
    };
    panel->SetCount(5);
    EXPECT_EQ(events, (std::vector<std::string>{"remove 12", "change -1 -1 5"}));
    EXPECT_EQ(panel->Count(), 5);
    EXPECT_EQ(panel->ControlCount(), 1 + 5 * 4);
    events.clear();
    panel->SetCount(5);
    EXPECT_TRUE(events.empty());
    panel->SetCount(7); // growing lays out again
    EXPECT_EQ(events, (std::vector<std::string>{"change 0 5 7"}));
    EXPECT_EQ(Item(6).Caption->Caption(), "");
}

TEST_F(RecPanelFixture, ANewParentRebuildsTheItemsAtThePaint)
{
    const TStringList names = Names({"/rec/One.ts", "/rec/Two.ts", "/rec/Three.ts"});
    panel->SetFileList(&names);
    panel->SelectItem(2, true);
    TPanel *page = new TPanel(form.get());
    page->SetParent(form.get());
    page->SetBounds(0, 0, 1000, 750);
    const TSite *before = panel->Item(0);
    int removed = 0;
    panel->OnRemoveItems = [&](TObject *) { ++removed; };
    panel->SetParent(page);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    panel->Repaint();
    EXPECT_EQ(removed, 1);
    ASSERT_EQ(panel->ItemListCount(), 3);
    EXPECT_NE(panel->Item(0), before);
    EXPECT_EQ(Item(2).Caption->Caption(), "Three");
    EXPECT_EQ(Item(2).Image->Parent(), panel);
    EXPECT_EQ(panel->SelectShape()->Parent(), panel);
    EXPECT_TRUE(panel->SelectShape()->Visible());
    EXPECT_EQ(panel->SelectShape()->Left(), Item(2).Image->Left() - 4);
    removed = 0;
    panel->Repaint();
    EXPECT_EQ(removed, 0); // only once per new parent
}

} // namespace
