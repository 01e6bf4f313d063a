#include "panels/VxTransPageControl.h"

#include "vcl/Edit.h"
#include "vcl/Image.h"
#include "vcl/Form.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

struct PageControlFixture : ::testing::Test {
    std::vector<std::string> changes;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TVxTransPageControl *pc = nullptr;

    void SetUp() override
    {
        form->SetBounds(0, 0, 600, 400);
        pc = new TVxTransPageControl(form.get());
        pc->SetParent(form.get());
        pc->SetBounds(0, 0, 500, 300);
        pc->OnBeforePageChange = [this](TObject *, TTransTabSheet *o, TTransTabSheet *n) {
            changes.push_back("before " + Label(o) + ">" + Label(n));
        };
        pc->OnAfterPageChange = [this](TObject *, TTransTabSheet *o, TTransTabSheet *n) {
            changes.push_back("after " + Label(o) + ">" + Label(n));
        };
    }
    static std::string Label(TTransTabSheet *p) { return p ? p->Name().toStdString() : "none"; }
    TTransTabSheet *AddPage(const char *name)
    {
        auto *page = new TTransTabSheet(form.get());
        page->SetName(QString::fromLatin1(name));
        page->SetPageExtControl(pc);
        return page;
    }
};

} // namespace

TEST_F(PageControlFixture, TheLastAttachedPageShowsAndPageIndexSwitchesWithEvents)
{
    TTransTabSheet *a = AddPage("A");
    TTransTabSheet *b = AddPage("B");
    EXPECT_EQ(pc->ActivePage(), b);
    EXPECT_EQ(pc->PageIndex(), 1);
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(a->Visible());
    changes.clear();
    pc->SetPageIndex(0);
    EXPECT_EQ(pc->ActivePage(), a);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(changes, (std::vector<std::string>{"before B>A", "after B>A"}));
}

TEST_F(PageControlFixture, OutOfRangeIndexAndForeignPagesAreIgnored)
{
    AddPage("A");
    TTransTabSheet *b = AddPage("B");
    TVxTransPageControl other(nullptr);
    auto *foreign = new TTransTabSheet(&other);
    foreign->SetPageExtControl(&other);
    changes.clear();
    pc->SetPageIndex(2);
    pc->SetPageIndex(-1);
    pc->SetActivePage(foreign);
    EXPECT_EQ(pc->ActivePage(), b);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PageControlFixture, DetachingAPageActivatesTheOneAfterIt)
{
    TTransTabSheet *a = AddPage("A");
    TTransTabSheet *b = AddPage("B");
    TTransTabSheet *c = AddPage("C");
    ASSERT_EQ(pc->ActivePage(), c);
    a->SetPageExtControl(nullptr);
    EXPECT_EQ(pc->ActivePage(), b);
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(a->PageIndex(), -1);
    // Freeing a page detaches it as well.
    b->Free();
    EXPECT_EQ(pc->ActivePage(), c);
    c->Free();
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_EQ(pc->PageIndex(), -1);
}

TEST_F(PageControlFixture, FreeingTheControlFreesItsPagesQuietly)
{
    AddPage("A");
    AddPage("B");
    changes.clear();
    pc->Free();
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PageControlFixture, FindNextPageWrapsBothWays)
{
    TTransTabSheet *a = AddPage("A");
    AddPage("B");
    TTransTabSheet *c = AddPage("C");
    EXPECT_EQ(pc->FindNextPage(c, true), a);
    EXPECT_EQ(pc->FindNextPage(a, false), c);
    TTransTabSheet loose(nullptr);
    EXPECT_EQ(pc->FindNextPage(&loose, true), nullptr);
}

TEST_F(PageControlFixture, PagesFillTheControlBelowTheTopMargin)
{
    TTransTabSheet *a = AddPage("A");
    TTransTabSheet *b = AddPage("B");
    EXPECT_EQ(a->BoundsRect(), Bounds(0, 32, 500, 268));
    pc->SetTopMargin(0);
    EXPECT_EQ(a->BoundsRect(), Bounds(0, 0, 500, 300));
    EXPECT_EQ(b->BoundsRect(), Bounds(0, 0, 500, 300));
    // Pages are anchored on all sides, so they follow the control's size.
    pc->SetBounds(0, 0, 560, 340);
    EXPECT_EQ(b->BoundsRect(), Bounds(0, 0, 560, 340));
}

TEST_F(PageControlFixture, AControlThatKeepsTheFocusKeepsItsPage)
{
    TTransTabSheet *a = AddPage("A");
    TTransTabSheet *b = AddPage("B");
    auto *edit = new TEdit(form.get());
    edit->SetParent(b);
    edit->SetBounds(10, 10, 100, 21);
    form->Show();
    QApplication::setActiveWindow(form->Handle());
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(form->ActiveControl(), edit);
    edit->OnExit = [edit](TObject *) { edit->SetFocus(); };
    pc->SetActivePage(a);
    QApplication::processEvents();
    EXPECT_EQ(pc->ActivePage(), b);
    edit->OnExit = nullptr;
    pc->SetActivePage(a);
    EXPECT_EQ(pc->ActivePage(), a);
}

TEST(TransPageControlDesign, TheNameLabelNamesTheActivePage)
{
    TForm form(nullptr);
    form.SetDesigning(true);
    auto *pc = new TVxTransPageControl(&form);
    pc->SetParent(&form);
    ASSERT_NE(pc->NameLabel(), nullptr);
    EXPECT_EQ(pc->NameLabel()->Caption(), "No Page");
    auto *page = new TTransTabSheet(&form);
    page->SetName("Catalogue");
    page->SetPageExtControl(pc);
    EXPECT_EQ(pc->NameLabel()->Caption(), "Catalogue");
    page->SetPageExtControl(nullptr);
    EXPECT_EQ(pc->NameLabel()->Caption(), "No Page");
}

TEST_F(PageControlFixture, ATransparentPagePaintsThePictureBehindIt)
{
    // A picture control at 20,10 whose bitmap is red on its left half and blue on its right.
    auto *image = new TImage(form.get());
    image->SetParent(form.get());
    image->SetBounds(20, 10, 400, 300);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 300; ++y)
        for (int x = 200; x < 400; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    TBitmap bitmap;
    bitmap.SetImage(picture);
    image->Picture()->Assign(&bitmap);
    image->SendToBack();

    TTransTabSheet *page = AddPage("A");
    pc->SetTopMargin(0);
    pc->SetBounds(0, 0, 500, 300);
    page->SetImage(image);
    page->SetTransparent(true);
    form->Show();
    QApplication::processEvents();
    // The page at 0,0 sees picture x = page x - 20, y = page y - 10.
    EXPECT_EQ(page->RectInImage(), Rect(-20, -10, 480, 290));
    const QImage shown = page->Handle()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(100, 100)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(300, 100)), QColor(Qt::blue));

    page->SetTransparent(false);
    QApplication::processEvents();
    const QImage plain = page->Handle()->grab().toImage();
    EXPECT_NE(QColor(plain.pixel(300, 100)), QColor(Qt::blue));
}
