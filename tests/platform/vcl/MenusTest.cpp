// Menus, context menus, actions and shortcuts driven with real keys and clicks: the menu
// bar's accelerators, a header's click that fills its menu, radio items, a shortcut two
// actions share, a disabled action's shortcut.
#include "vcl/ActnList.h"
#include "vcl/Application.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"
#include "vcl/Panel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

TMenuItem *NewItem(TComponent *owner, TMenuItem *parent, const QString &caption, TShortCut shortCut = scNone)
{
    auto *item = new TMenuItem(owner);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    parent->Add(item);
    return item;
}

TAction *NewAction(TActionList *list, const QString &caption, TShortCut shortCut, std::vector<std::string> &log)
{
    auto *action = new TAction(list->Owner());
    action->SetActionList(list);
    action->SetCaption(caption);
    action->SetShortCut(shortCut);
    action->OnExecute = [&log, caption](TObject *) { log.push_back(caption.toStdString()); };
    return action;
}

QWindow *WindowOf(TForm &form)
{
    return form.Handle()->windowHandle();
}

void ShowActive(TForm &form)
{
    form.Show();
    QApplication::setActiveWindow(form.Handle());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Handle()));
}

// The popup menu Qt has open, once it has opened.
QMenu *OpenPopup()
{
    QWidget *popup = nullptr;
    if (!QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }, 2000))
        return nullptr;
    return qobject_cast<QMenu *>(popup);
}

void ClickItem(QMenu *menu, TMenuItem *item)
{
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->Handle()).center());
}

} // namespace

TEST(ShortCuts, TextsParseAndPrintBothWays)
{
    struct Case {
        const char *text;
        TShortCut shortCut;
        const char *printed;
    };
    const Case cases[] = {
        {"Ctrl+Alt+N", static_cast<TShortCut>(scCtrl | scAlt | 'N'), "Ctrl+Alt+N"},
        {"ctrl+p", static_cast<TShortCut>(scCtrl | 'P'), "Ctrl+P"},
        {"F1", VK_F1, "F1"},
        {"Shift+Del", static_cast<TShortCut>(scShift | VK_DELETE), "Shift+Del"},
        {" Alt + Enter ", static_cast<TShortCut>(scAlt | VK_RETURN), "Alt+Enter"},
        {"Up", VK_UP, "Up"},
        {"Ctrl+F12", static_cast<TShortCut>(scCtrl | (VK_F1 + 11)), "Ctrl+F12"},
        // Texts that name no key give no shortcut.
        {"", scNone, ""},
        {"Ctrl+", scNone, ""},
        {"Hyper+X", scNone, ""},
        {"Ctrl+Banana", scNone, ""},
        {"F25", scNone, ""},
        {"+", scNone, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextToShortCut(QString::fromUtf8(c.text)), c.shortCut) << c.text;
        EXPECT_EQ(ShortCutToText(c.shortCut), QString::fromUtf8(c.printed)) << c.text;
    }
    EXPECT_EQ(ShortCut('P', TShiftState{ssCtrl}), static_cast<TShortCut>(scCtrl | 'P'));
}

TEST(Menus, AltAcceleratorOpensTheMenuAfterItsHeaderFilledIt)
{
    TForm form(nullptr);
    auto *menu = new TMainMenu(&form);
    TMenuItem *playback = NewItem(&form, menu->Items(), "&Playback");
    TMenuItem *options = NewItem(&form, menu->Items(), "&Options");
    NewItem(&form, options, "Color Controls");
    std::vector<std::string> log;
    int filled = 0;
    // The header's click adds the items the first time, as a program fills a menu of
    // decoders found at run time.
    options->OnClick = [&](TObject *) {
        log.push_back("options opening");
        if (filled++ == 0)
            for (const char *name : {"&First decoder", "&Second decoder"}) {
                TMenuItem *item = NewItem(&form, options, name);
                item->OnClick = [&log, item](TObject *) { log.push_back(item->Caption().toStdString()); };
            }
    };
    NewItem(&form, playback, "&Play")->OnClick = [&](TObject *) { log.push_back("play"); };
    form.SetMenu(menu);
    ShowActive(form);

    QTest::keyClick(WindowOf(form), Qt::Key_O, Qt::AltModifier);
    QMenu *open = OpenPopup();
    ASSERT_EQ(open, options->SubMenu());
    EXPECT_EQ(options->Count(), 3);
    // The item's own accelerator inside the open menu.
    QTest::keyClick(open, Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open->isVisible(); }, 2000));
    const std::vector<std::string> expected = {"options opening", "&Second decoder"};
    EXPECT_EQ(log, expected);

    // Opened again, the header runs again but adds nothing.
    QTest::keyClick(WindowOf(form), Qt::Key_O, Qt::AltModifier);
    open = OpenPopup();
    ASSERT_NE(open, nullptr);
    open->close();
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(options->Count(), 3);
}

TEST(Menus, MenuBarSitsAboveTheClientAreaOfTheFormsSize)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 533, 399);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    auto *menu = new TMainMenu(&form);
    NewItem(&form, menu->Items(), "&File");
    form.SetMenu(menu);
    form.Show();
    const int bar = menu->MenuBar(form.Handle())->height();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(form.ClientWidth(), 533);
    EXPECT_EQ(form.ClientHeight(), 399);
    EXPECT_EQ(form.Handle()->height(), 399 + bar);
    EXPECT_EQ(panel->Handle()->mapTo(form.Handle(), QPoint(0, 0)), QPoint(0, bar));
    EXPECT_EQ(panel->Height(), 399);
}

TEST(Menus, RadioItemsOfAGroupCheckOneAtATimeWhenClicked)
{
    TForm form(nullptr);
    auto *popup = new TPopupMenu(&form);
    std::vector<TMenuItem *> radios;
    for (const char *caption : {"Stretched", "Letterbox", "Cropped"}) {
        TMenuItem *item = NewItem(&form, popup->Items(), caption);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->SetAutoCheck(true);
        radios.push_back(item);
    }
    TMenuItem *line = NewItem(&form, popup->Items(), "-");
    TMenuItem *other = NewItem(&form, popup->Items(), "Auto Play");
    other->SetAutoCheck(true);
    radios[1]->SetChecked(true);
    ShowActive(form);
    // Drawn as radio items (the style asks for an exclusive group), the line as a bare line.
    for (TMenuItem *item : radios)
        EXPECT_TRUE(item->Handle()->actionGroup() && item->Handle()->actionGroup()->isExclusive());
    EXPECT_EQ(other->Handle()->actionGroup(), nullptr);
    EXPECT_TRUE(line->Handle()->isSeparator());
    EXPECT_TRUE(line->Handle()->text().isEmpty());

    const auto checked = [&] {
        std::vector<bool> states;
        for (TMenuItem *item : radios)
            states.push_back(item->Checked() && item->Handle()->isChecked());
        return states;
    };
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), radios[2]);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    // Clicking the checked radio item leaves it checked.
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), radios[2]);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    // An item outside the group toggles and leaves the group alone.
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), other);
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), other);
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), other);
    EXPECT_TRUE(other->Checked());
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
}

TEST(Menus, RightClickAndMenuKeyOpenTheNearestContextMenuAtThePointer)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto *outer = new TPanel(&form);
    outer->SetParent(&form);
    outer->SetBounds(0, 0, 300, 200);
    auto *inner = new TPanel(&form);
    inner->SetParent(outer);
    inner->SetBounds(100, 50, 100, 100);
    auto *popup = new TPopupMenu(&form);
    std::vector<std::string> log;
    NewItem(&form, popup->Items(), "&Open")->OnClick = [&](TObject *) { log.push_back("open"); };
    TMenuItem *hidden = NewItem(&form, popup->Items(), "Hidden");
    hidden->SetVisible(false);
    popup->OnPopup = [&](TObject *) { log.push_back("popup"); };
    outer->SetPopupMenu(popup);
    ShowActive(form);

    // The inner panel has none of its own: its parent's opens, naming the inner panel.
    const QPoint at = inner->Handle()->mapTo(form.Handle(), QPoint(20, 30));
    QTest::mouseClick(WindowOf(form), Qt::RightButton, {}, at);
    QMenu *open = OpenPopup();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->pos(), form.Handle()->mapToGlobal(at));
    EXPECT_EQ(popup->PopupComponent(), inner);
    QTest::keyClick(open, Qt::Key_O);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open->isVisible(); }, 2000));
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "open"}));

    // The context-menu key opens it for the focused control.
    auto *edit = new TEdit(&form);
    edit->SetParent(inner);
    edit->SetPopupMenu(popup);
    edit->SetFocus();
    QCursor::setPos(form.Handle()->mapToGlobal(QPoint(150, 120)));
    QTest::keyClick(WindowOf(form), Qt::Key_Menu);
    open = OpenPopup();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(popup->PopupComponent(), edit);
    EXPECT_EQ(open->pos(), QCursor::pos());
    open->close();

    // A freed control's context menu is gone with it; the menu forgets the control.
    edit->Free();
    EXPECT_EQ(popup->PopupComponent(), nullptr);
}

TEST(Menus, ItemFreedWhileItsMenuIsOpenLeavesTheMenuWorking)
{
    TForm form(nullptr);
    auto *popup = new TPopupMenu(&form);
    std::vector<std::string> log;
    TMenuItem *self = NewItem(&form, popup->Items(), "&Remove me");
    self->OnClick = [&](TObject *s) {
        log.push_back("removing");
        static_cast<TMenuItem *>(s)->Free(); // freed by its own handler
    };
    TMenuItem *doomed = NewItem(&form, popup->Items(), "&Doomed");
    NewItem(&form, popup->Items(), "&Keep")->OnClick = [&](TObject *) { log.push_back("keep"); };
    ShowActive(form);

    popup->Popup(10, 10);
    QMenu *open = OpenPopup();
    ASSERT_NE(open, nullptr);
    doomed->Free();
    EXPECT_EQ(popup->Items()->Count(), 2);
    QTest::keyClick(open, Qt::Key_R);
    QTest::qWait(10);
    EXPECT_EQ(popup->Items()->Count(), 1);

    popup->Popup(10, 10);
    open = OpenPopup();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->actions().size(), 1);
    QTest::keyClick(open, Qt::Key_K);
    EXPECT_EQ(log, (std::vector<std::string>{"removing", "keep"}));
}

TEST(Actions, SharedShortCutGoesToTheFirstActionWhereverTheFocusIs)
{
    TForm form(nullptr);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    auto *list = new TActionList(&form);
    std::vector<std::string> log;
    NewAction(list, "Play", TextToShortCut("Ctrl+P"), log);
    NewAction(list, "Step Forward", TextToShortCut("Ctrl+F"), log);
    NewAction(list, "Previous Chapter", TextToShortCut("Ctrl+P"), log);
    NewAction(list, "Fast Forward", TextToShortCut("Ctrl+F"), log);
    TAction *up = NewAction(list, "ArrowUp", scNone, log);
    up->SetSecondaryShortCuts({VK_UP});
    // A menu item shows the second Ctrl+P action: the key still goes to the first.
    auto *menu = new TMainMenu(&form);
    TMenuItem *go = NewItem(&form, menu->Items(), "&Go To");
    auto *previous = new TMenuItem(&form);
    previous->SetAction(list->Actions(2));
    go->Add(previous);
    EXPECT_EQ(previous->Handle()->text(), "Previous Chapter\tCtrl+P");
    // The menu item's own shortcut runs its action.
    previous->SetShortCut(TextToShortCut("Ctrl+Alt+P"));
    form.SetMenu(menu);
    ShowActive(form);
    edit->SetFocus();
    std::vector<std::string> editKeys;
    edit->OnKeyDown = [&](TObject *, std::uint16_t &key, TShiftState) {
        if (key != VK_CONTROL && key != VK_MENU)
            editKeys.push_back(std::to_string(key));
    };

    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(WindowOf(form), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(WindowOf(form), Qt::Key_F, Qt::ControlModifier);
    }
    QTest::keyClick(WindowOf(form), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(WindowOf(form), Qt::Key_Up);
    QTest::keyClick(WindowOf(form), Qt::Key_X);
    const std::vector<std::string> expected = {"Play",          "Step Forward",     "Play",
                                               "Step Forward",  "Previous Chapter", "ArrowUp"};
    EXPECT_EQ(log, expected);
    // Shortcut keys never reach the control; others do.
    EXPECT_EQ(editKeys, (std::vector<std::string>{"88"}));
    EXPECT_EQ(edit->Text(), "x");
}

TEST(Actions, DisabledActionKeepsItsShortCutAndRunsNothing)
{
    TForm form(nullptr);
    auto *list = new TActionList(&form);
    std::vector<std::string> log;
    TAction *play = NewAction(list, "Play", TextToShortCut("Ctrl+P"), log);
    NewAction(list, "Previous Chapter", TextToShortCut("Ctrl+P"), log);
    bool allowed = false;
    play->OnUpdate = [&](TObject *) { play->SetEnabled(allowed); };
    ShowActive(form);

    QTest::keyClick(WindowOf(form), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(log.empty());
    allowed = true;
    QTest::keyClick(WindowOf(form), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"Play"}));
}

TEST(Actions, LinkedItemShowsAndFollowsTheAction)
{
    TForm form(nullptr);
    auto *list = new TActionList(&form);
    std::vector<std::string> log;
    auto *popup = new TPopupMenu(&form);
    std::vector<TAction *> aspects;
    std::vector<TMenuItem *> items;
    for (const char *caption : {"Stretched", "Letterbox", "Cropped"}) {
        TAction *action = NewAction(list, caption, scNone, log);
        action->SetAutoCheck(true);
        action->SetGroupIndex(1);
        action->SetCategory("Options");
        aspects.push_back(action);
        auto *item = new TMenuItem(&form);
        item->SetAction(action);
        popup->Items()->Add(item);
        items.push_back(item);
    }
    aspects[1]->SetChecked(true);
    TAction *full = NewAction(list, "Fullscreen", TextToShortCut("Ctrl+F"), log);
    full->SetAutoCheck(true);
    auto *fullItem = new TMenuItem(&form);
    fullItem->SetAction(full);
    fullItem->SetShortCut(VK_F1);
    popup->Items()->Add(fullItem);
    ShowActive(form);

    EXPECT_TRUE(items[1]->Checked());
    EXPECT_TRUE(items[1]->RadioItem());
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), items[0]);
    EXPECT_TRUE(aspects[0]->Checked());
    EXPECT_FALSE(aspects[1]->Checked());
    EXPECT_TRUE(items[0]->Handle()->isChecked());
    EXPECT_FALSE(items[1]->Handle()->isChecked());

    // The action checks itself before its handler runs, by menu click and by either key.
    full->OnExecute = [&](TObject *) { log.push_back(full->Checked() ? "full on" : "full off"); };
    popup->Popup(10, 10);
    ClickItem(OpenPopup(), fullItem);
    EXPECT_TRUE(fullItem->Checked());
    QTest::keyClick(WindowOf(form), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(fullItem->Handle()->isChecked());
    EXPECT_EQ(log, (std::vector<std::string>{"Stretched", "full on", "full off"}));

    // Caption and state changes show at once (the item keeps its own shortcut); a freed
    // action leaves the item as it was.
    full->SetCaption("Full screen");
    full->SetEnabled(false);
    EXPECT_EQ(fullItem->Handle()->text(), "Full screen\tF1");
    EXPECT_FALSE(fullItem->Handle()->isEnabled());
    full->Free();
    EXPECT_EQ(fullItem->Action(), nullptr);
    EXPECT_EQ(fullItem->Caption(), "Full screen");
}

TEST(Actions, TheMainFormsShortCutsServeTheProgramsOtherWindows)
{
    TForm main(nullptr);
    auto *list = new TActionList(&main);
    std::vector<std::string> log;
    NewAction(list, "Play", TextToShortCut("Ctrl+P"), log);
    auto *full = new TForm(&main);
    auto *own = new TActionList(full);
    NewAction(own, "Leave", TextToShortCut("Ctrl+F"), log);
    Application->SetMainForm(&main);
    ShowActive(*full);

    QTest::keyClick(WindowOf(*full), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(WindowOf(*full), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"Play", "Leave"}));
    // A disabled main form takes no keys.
    main.SetEnabled(false);
    QTest::keyClick(WindowOf(*full), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(log.size(), 2u);
    Application->SetMainForm(nullptr);
}
