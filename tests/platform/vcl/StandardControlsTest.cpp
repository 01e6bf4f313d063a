// The standard controls driven as a user drives them: drop-down boxes, radio groups,
// speed buttons, buttons on modal forms, timers and the application's message loop.
#include "vcl/Application.h"
#include "vcl/ComboBox.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Panel.h"
#include "vcl/RadioGroup.h"
#include "vcl/SpeedButton.h"
#include "vcl/Timer.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vcl;

TEST(ComboBox, ItemsTextAndIndexFollowEachOther)
{
    TForm form(nullptr);
    auto *box = new TComboBox(&form);
    box->SetParent(&form);
    int changes = 0;
    box->OnChange = [&](TObject *) { ++changes; };
    box->Items()->Add("C:\\media\\a.mpg");
    box->Items()->Add("C:\\media\\b.ts");
    box->Items()->Add("");
    EXPECT_EQ(box->ItemIndex(), -1);
    box->SetItemIndex(0);
    EXPECT_EQ(box->Text(), "C:\\media\\a.mpg");
    box->SetText("/elsewhere/c.avi"); // typed paths are allowed
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "/elsewhere/c.avi");
    box->SetText("C:\\media\\b.ts");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_GE(changes, 3);

    box->SetStyle(csDropDownList);
    EXPECT_EQ(box->ItemIndex(), 1);
    box->Items()->Add("C:\\media\\d.mkv"); // adding keeps the choice
    EXPECT_EQ(box->ItemIndex(), 1);
    form.Show();
    box->SetFocus();
    QTest::keyClick(box->Handle(), Qt::Key_Up);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(box->Text(), "C:\\media\\a.mpg");
}

TEST(RadioGroup, ColumnsFillTopDownAndClicksChangeTheIndex)
{
    TForm form(nullptr);
    TRadioGroup *group = nullptr;
    std::vector<int> clicks;
    {
        TLoadingScope loading(&form);
        group = new TRadioGroup(&form);
        group->SetParent(&form);
        group->SetBounds(8, 8, 289, 60);
        group->SetColumns(2);
        group->Items()->Add("Test RecDB");
        group->Items()->Add("Test RecThumbView");
        group->Items()->Add("Third");
        group->OnClick = [&](TObject *s) { clicks.push_back(static_cast<TRadioGroup *>(s)->ItemIndex()); };
        group->SetItemIndex(1); // set while loading: no click
    }
    form.Show();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(group->Button(1)->isChecked());
    // Two columns: items 0 and 1 in the first, 2 in the second.
    EXPECT_EQ(group->Button(0)->x(), group->Button(1)->x());
    EXPECT_GT(group->Button(1)->y(), group->Button(0)->y());
    EXPECT_GT(group->Button(2)->x(), group->Button(0)->x());

    QTest::mouseClick(group->Button(0), Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_FALSE(group->Button(1)->isChecked());
    QTest::mouseClick(group->Button(0), Qt::LeftButton); // already chosen
    EXPECT_TRUE(group->Button(0)->isChecked());
    group->SetItemIndex(2);
    const std::vector<int> expected = {0, 2};
    EXPECT_EQ(clicks, expected);
}

TEST(SpeedButton, GroupedButtonsStayDownOneAtATime)
{
    TForm form(nullptr);
    auto *bar = new TPanel(&form);
    bar->SetParent(&form);
    bar->SetBounds(0, 0, 200, 30);
    TSpeedButton *buttons[3];
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new TSpeedButton(&form);
        buttons[i]->SetParent(bar);
        buttons[i]->SetBounds(i * 30, 2, 25, 25);
        buttons[i]->SetGroupIndex(i < 2 ? 1 : 0);
        buttons[i]->OnClick = [&](TObject *) { ++clicks; };
    }
    form.Show();
    QTest::mouseClick(buttons[0]->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(buttons[0]->Down());
    QTest::mouseClick(buttons[1]->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[1]->Down());
    QTest::mouseClick(buttons[1]->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(buttons[1]->Down()); // AllowAllUp is off
    QTest::mouseClick(buttons[2]->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(buttons[2]->Down()); // ungrouped buttons spring back
    // Pressed outside and released: no click.
    QTest::mousePress(buttons[2]->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(buttons[2]->Handle(), Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(clicks, 4);
}

TEST(Form, ButtonWithAModalResultClosesTheModalForm)
{
    TForm dialog(nullptr);
    auto *ok = new TButton(&dialog);
    ok->SetParent(&dialog);
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    std::vector<std::string> log;
    dialog.OnShow = [&](TObject *) { log.push_back("show"); };
    dialog.OnClose = [&](TObject *, TCloseAction &) { log.push_back("close"); };
    QTimer::singleShot(0, [&] { QTest::mouseClick(ok->Handle(), Qt::LeftButton); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(dialog.Visible());
    QTimer::singleShot(0, [&] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    const std::vector<std::string> expected = {"show", "close", "show", "close"};
    EXPECT_EQ(log, expected);
}

TEST(Form, EnterClicksTheDefaultButtonWhenTheEditLeavesIt)
{
    TForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    auto *button = new TButton(&form);
    button->SetParent(&form);
    button->SetTop(40);
    button->SetDefault(true);
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    form.Show();
    QApplication::setActiveWindow(form.Handle());
    edit->SetFocus();
    QTest::keyClick(form.Handle()->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST(Form, OnCreateRunsAfterTheLoadingScope)
{
    class TMyForm : public TForm {
    public:
        explicit TMyForm(TComponent *owner) : TForm(owner)
        {
            TLoadingScope loading(this);
            Panel = new TPanel(this);
            Panel->SetParent(this);
            OnCreate = [this](TObject *) { SeenLoading = Panel->ComponentState().Contains(csLoading); ++Created; };
        }
        TPanel *Panel;
        bool SeenLoading = true;
        int Created = 0;
    };
    TMyForm form(nullptr);
    form.AfterConstruction(); // as the application does; OnCreate runs once
    EXPECT_EQ(form.Created, 1);
    EXPECT_FALSE(form.SeenLoading);
}

TEST(Timer, TicksWhileEnabled)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject *) {
        if (++ticks == 3)
            timer.SetEnabled(false);
    };
    EXPECT_TRUE(timer.Active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.Active(); }, 5000));
    EXPECT_EQ(ticks, 3);
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Active());
}

TEST(Application, RunEndsWhenTheMainFormClosesAndFreesTheForms)
{
    Application->Initialize();
    TForm *form = nullptr;
    Application->CreateForm(form);
    QPointer<QWidget> widget = form->Handle();
    bool shown = false;
    form->OnShow = [&](TObject *) { shown = true; };
    QTimer::singleShot(0, [&] { form->Close(); });
    Application->Run();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(widget.isNull());
}
