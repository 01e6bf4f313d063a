// Controls over Qt widgets: ownership against parenthood, layout, keys and mouse, as a
// user and the component model exercise them.
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include "vcl/Panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

std::vector<std::string> gFreed;

class TTracedPanel : public TPanel {
public:
    TTracedPanel(TComponent *owner, std::string name) : TPanel(owner), FLabel(std::move(name)) {}
    ~TTracedPanel() override { gFreed.push_back(FLabel); }

private:
    std::string FLabel;
};

} // namespace

TEST(Controls, DestroyingAParentDestroysItsChildrenWhoeverOwnsThem)
{
    gFreed.clear();
    TComponent owner(nullptr);
    auto *parent = new TTracedPanel(nullptr, "parent");
    auto *a = new TTracedPanel(&owner, "a");
    auto *b = new TTracedPanel(&owner, "b");
    auto *grandchild = new TTracedPanel(&owner, "grandchild");
    a->SetParent(parent);
    b->SetParent(parent);
    grandchild->SetParent(a);
    ASSERT_EQ(parent->ControlCount(), 2);
    EXPECT_EQ(a->Owner(), &owner);
    EXPECT_EQ(a->Parent(), parent);
    EXPECT_EQ(grandchild->Handle()->parentWidget(), a->Handle());

    parent->Free();
    // Newest child first; each one's own children go with it.
    const std::vector<std::string> expected = {"parent", "b", "a", "grandchild"};
    EXPECT_EQ(gFreed, expected);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Controls, FreeingAChildThroughItsOwnerRemovesItFromTheParent)
{
    TPanel parent(nullptr);
    auto *owner = new TComponent(nullptr);
    auto *child = new TPanel(owner);
    child->SetParent(&parent);
    QPointer<QWidget> widget = child->Handle();
    owner->Free();
    EXPECT_EQ(parent.ControlCount(), 0);
    EXPECT_TRUE(widget.isNull());
    EXPECT_TRUE(parent.Handle()->findChildren<QWidget *>().isEmpty());
}

TEST(Controls, AWidgetDestroyedByQtLeavesTheControlWithoutAHandle)
{
    TPanel parent(nullptr);
    auto *child = new TPanel(nullptr);
    child->SetParent(&parent);
    delete parent.Handle(); // Qt deletes the child widget with it
    EXPECT_EQ(parent.Handle(), nullptr);
    EXPECT_EQ(child->Handle(), nullptr);
    child->SetBounds(1, 2, 3, 4); // still a working object
    EXPECT_EQ(child->Width(), 3);
    delete child;
    EXPECT_EQ(parent.ControlCount(), 0);
}

TEST(Controls, AlignedChildrenShareTheClientAreaAndAnchorsFollowResizes)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto *top = new TPanel(&form);
    top->SetParent(&form);
    top->SetHeight(50);
    top->SetAlign(alTop);
    auto *left = new TPanel(&form);
    left->SetParent(&form);
    left->SetWidth(80);
    left->SetAlign(alLeft);
    auto *client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    auto *corner = new TLabel(&form);
    corner->SetParent(client);
    corner->SetAutoSize(false);
    corner->SetBounds(300, 240, 10, 5);
    corner->SetAnchors({akRight, akBottom});
    auto *stretched = new TPanel(&form);
    stretched->SetParent(client);
    stretched->SetBounds(10, 10, 200, 20);
    stretched->SetAnchors({akLeft, akTop, akRight});

    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 400, 50));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 50, 80, 250));
    EXPECT_EQ(client->BoundsRect(), Bounds(80, 50, 320, 250));

    form.SetBounds(0, 0, 500, 400); // as when the user resizes the window
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 500, 50));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 50, 80, 350));
    EXPECT_EQ(client->BoundsRect(), Bounds(80, 50, 420, 350));
    EXPECT_EQ(corner->BoundsRect(), Bounds(400, 340, 10, 5));
    EXPECT_EQ(stretched->BoundsRect(), Bounds(10, 10, 300, 20));
    EXPECT_EQ(client->Handle()->geometry(), QRect(80, 50, 420, 350));
}

TEST(Controls, AnchorsCountFromTheBoundsSetWhileLoading)
{
    // A form built in code may size itself after placing its children.
    TForm form(nullptr);
    TPanel *right = nullptr;
    {
        TLoadingScope loading(&form);
        right = new TPanel(&form);
        right->SetParent(&form);
        right->SetBounds(250, 10, 40, 20);
        right->SetAnchors({akTop, akRight});
        form.SetBounds(0, 0, 300, 200);
    }
    form.SetWidth(400);
    EXPECT_EQ(right->Left(), 350);
}

TEST(Controls, AutoSizedFormTakesTheExtentOfItsControls)
{
    TForm form(nullptr);
    form.SetAutoSize(true);
    auto *memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(0, 0, 345, 315);
    EXPECT_EQ(form.ClientWidth(), 345);
    EXPECT_EQ(form.ClientHeight(), 315);
    memo->SetBounds(10, 10, 100, 50);
    EXPECT_EQ(form.ClientWidth(), 110);
    EXPECT_EQ(form.ClientHeight(), 60);
}

TEST(Controls, ChildrenTakeTheParentFontUntilGivenTheirOwn)
{
    TForm form(nullptr);
    form.Font()->SetName("DejaVu Sans");
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    EXPECT_EQ(label->Font()->Name(), "DejaVu Sans");
    form.Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Height(), -20);
    label->Font()->SetHeight(-9);
    EXPECT_FALSE(label->ParentFont());
    form.Font()->SetHeight(-30);
    EXPECT_EQ(label->Font()->Height(), -9);
}

TEST(Controls, PropertiesSetOnlyOnChange)
{
    TEdit edit(nullptr);
    int changes = 0;
    edit.OnChange = [&](TObject *) { ++changes; };
    edit.SetText("abc");
    edit.SetText("abc");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.Text(), "abc");
}

TEST(Controls, KeyPreviewFormSeesKeysFirstAndCanSwallowThem)
{
    TForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> order;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject *, std::uint16_t &key, TShiftState shift) {
        order.push_back("form " + std::to_string(key) + (shift.Contains(ssCtrl) ? " ctrl" : ""));
        if (key == 'X')
            key = 0;
    };
    edit->OnKeyDown = [&](TObject *, std::uint16_t &key, TShiftState) { order.push_back("edit " + std::to_string(key)); };
    edit->OnKeyPress = [&](TObject *, QChar &ch) { order.push_back(std::string("press ") + ch.toLatin1()); };
    form.Show();
    QApplication::setActiveWindow(form.Handle());
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());

    QTest::keyClick(form.Handle()->windowHandle(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(form.Handle()->windowHandle(), Qt::Key_X);
    QTest::keyClick(form.Handle()->windowHandle(), Qt::Key_C);
    const std::vector<std::string> expected = {"form 17 ctrl", "edit 17", "form 66 ctrl", "edit 66", "press \x02",
                                               "form 88", "form 67", "edit 67", "press c"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(edit->Text(), "c");
}

TEST(Controls, MouseClicksReachTheControlUnderThePointerOnly)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(20, 20, 100, 100);
    std::vector<std::string> log;
    panel->OnMouseDown = [&](TObject *, TMouseButton b, TShiftState s, int x, int y) {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y)
                      + (s.Contains(ssShift) ? " shift" : ""));
    };
    panel->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    panel->OnClick = [&](TObject *) { log.push_back("click"); };
    form.OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { log.push_back("form down"); };
    form.Show();
    QTest::mouseClick(panel->Handle(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseClick(panel->Handle(), Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    const std::vector<std::string> expected = {"down 0 5,6 shift", "click", "up", "down 1 1,1", "up"};
    EXPECT_EQ(log, expected);
}

TEST(Controls, ExceptionsFromHandlersGoToTheApplicationsReport)
{
    TForm form(nullptr);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 50, 50);
    panel->OnClick = [](TObject *) { throw Exception("Failed Graph build"); };
    form.Show();

    std::vector<QString> shown;
    TMessageBoxHook previous = SetMessageBoxHook([&](const TMessageBox &box) { shown.push_back(box.Text); });
    QTest::mouseClick(panel->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Application->OnException = [&](TObject *sender, const Exception &e) {
        shown.push_back("handled " + e.Message() + (sender == panel ? " from panel" : ""));
    };
    QTest::mouseClick(panel->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Application->OnException = nullptr;
    SetMessageBoxHook(previous);
    const std::vector<QString> expected = {"Failed Graph build", "handled Failed Graph build from panel"};
    EXPECT_EQ(shown, expected);
}

TEST(Controls, DefaultExceptionReportIsAMessageBoxWithTheMessage)
{
    QString text, title;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            title = box->windowTitle();
            box->accept();
        }
    });
    try {
        throw Exception("'12a' is not a valid integer value");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(text, "'12a' is not a valid integer value");
    EXPECT_EQ(title, Application->Title());
}

TEST(Controls, ClosingAFormRunsCloseQueryAndOnClose)
{
    auto *form = new TForm(nullptr);
    QPointer<QWidget> widget = form->Handle();
    bool allow = false;
    std::vector<std::string> log;
    form->OnCloseQuery = [&](TObject *, bool &can) { log.push_back("query"); can = allow; };
    form->OnClose = [&](TObject *, TCloseAction &action) { log.push_back("close"); action = caFree; };
    form->Show();
    form->Handle()->close(); // the window's close button
    EXPECT_TRUE(form->Visible());
    allow = true;
    form->Handle()->close();
    EXPECT_FALSE(form->Visible());
    QCoreApplication::sendPostedEvents(); // the deferred free
    EXPECT_TRUE(widget.isNull());
    const std::vector<std::string> expected = {"query", "query", "close"};
    EXPECT_EQ(log, expected);
}
