// Control windows as players use them: created and destroyed with their parents' windows,
// receiving a real graph's notification through WndProc; and the kinds of forms the
// programs show: size limits, a disabled borderless form inside a control, a full-screen
// form on its owner's monitor.
#include "vcl/Form.h"
#include "vcl/Panel.h"
#include "vcl/Screen.h"
#include "vcl/WindowTarget.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/Events.h"
#include "dshow/Uuids.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace vcl;

namespace {

constexpr unsigned WM_GRAPHNOTIFY = WM_APP + 4;

// Logs the window messages it receives, as a player's window procedure handles them.
class TWindowLog : public TCustomControl {
public:
    TWindowLog(TComponent *owner, std::vector<std::string> &log, std::string name)
        : TCustomControl(owner), FLog(log), FName(std::move(name))
    {
    }
    void WndProc(TMessage &m) override
    {
        switch (m.Msg) {
        case WM_CREATE: FLog.push_back(FName + " create"); break;
        case WM_DESTROY: FLog.push_back(FName + " destroy"); break;
        case WM_NCDESTROY: FLog.push_back(FName + " ncdestroy"); break;
        case WM_GRAPHNOTIFY: FLog.push_back(FName + " graph " + std::to_string(m.LParam)); break;
        default: break;
        }
    }

protected:
    void CreateHandle() override
    {
        TCustomControl::CreateHandle();
        FLog.push_back(FName + " handle " + (Handle() ? "set" : "missing"));
    }

private:
    std::vector<std::string> &FLog;
    std::string FName;
};

} // namespace

TEST(Windows, ControlWindowsComeWithTheFormsWindowAndGoWithTheControl)
{
    std::vector<std::string> log;
    auto *form = new TForm(nullptr);
    auto *panel = new TWindowLog(form, log, "panel");
    panel->SetParent(form);
    auto *player = new TWindowLog(form, log, "player");
    player->SetParent(panel);
    EXPECT_TRUE(log.empty()); // nothing exists before the form is shown
    EXPECT_FALSE(player->WindowCreated());

    form->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"panel create", "panel handle set", "player create", "player handle set"}));
    EXPECT_TRUE(player->WindowCreated());
    log.clear();

    // A control placed in a parent whose window exists gets its window at once.
    auto *late = new TWindowLog(form, log, "late");
    late->SetParent(panel);
    EXPECT_EQ(log, (std::vector<std::string>{"late create", "late handle set"}));
    log.clear();
    // Taken out of its parent, its window goes; put back, it comes again.
    late->SetParent(nullptr);
    late->SetParent(panel);
    EXPECT_EQ(log, (std::vector<std::string>{"late destroy", "late ncdestroy", "late create", "late handle set"}));
    log.clear();
    form->Hide(); // hiding keeps the windows
    form->Show();
    EXPECT_TRUE(log.empty());

    // Freeing the form (its owner frees it) destroys every window, each exactly once.
    form->Free();
    std::vector<std::string> sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"late destroy", "late ncdestroy", "panel destroy",
                                                "panel ncdestroy", "player destroy", "player ncdestroy"}));
    // A child's window goes before its parent's.
    const auto at = [&](const std::string &s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
    EXPECT_LT(at("player ncdestroy"), at("panel ncdestroy"));
}

TEST(Windows, GraphNotificationsReachTheWndProcOnTheGuiThreadUntilTheControlGoes)
{
    com::TComInitializer comInit;
    std::vector<std::string> log;
    TForm form(nullptr);
    auto *player = new TWindowLog(&form, log, "player");
    player->SetParent(&form);
    form.Show();
    IWindowTarget *target = WindowTarget(player);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(WindowTarget(player), target);
    EXPECT_EQ(target->Widget(), player->Handle());
    log.clear();

    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&events)), S_OK);
    ComPtr<IMediaEventSink> sink;
    ASSERT_EQ(events.As(&sink), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(target, WM_GRAPHNOTIFY, 1234), S_OK);
    // Filters raise events on their own threads.
    std::thread raiser([&] { sink->Notify(EC_USERABORT, 0, 0); });
    raiser.join();
    EXPECT_TRUE(log.empty()); // posted, not sent
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.empty(); }, 2000));
    EXPECT_EQ(log, (std::vector<std::string>{"player graph 1234"}));
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_USERABORT);
    events->FreeEventParams(code, p1, p2);

    // A graph still holding the window of a freed control posts into nothing.
    player->Free();
    EXPECT_EQ(target->Widget(), nullptr);
    std::thread late([&] { sink->Notify(EC_USERABORT, 0, 0); });
    late.join();
    QApplication::processEvents();
    EXPECT_EQ(log.back(), "player ncdestroy");
    events->SetNotifyWindow(nullptr, 0, 0);
}

TEST(Windows, ConstraintsBoundTheFormsSizeFromCodeAndFromTheWindowManager)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 533, 399);
    form.Constraints()->SetMinWidth(524);
    form.Constraints()->SetMinHeight(380);
    form.Constraints()->SetMaxWidth(900);
    EXPECT_EQ(form.Width(), 533);
    form.SetBounds(0, 0, 100, 100);
    EXPECT_EQ(form.Width(), 524);
    EXPECT_EQ(form.Height(), 380);
    form.SetWidth(2000);
    EXPECT_EQ(form.Width(), 900);
    form.Show();
    EXPECT_EQ(form.Handle()->minimumSize(), QSize(524, 380));
    // The window manager resizing the window below the limit is held to it as well.
    form.Handle()->resize(200, 200);
    EXPECT_EQ(form.Handle()->size(), QSize(524, 380));
    EXPECT_EQ(form.Width(), 524);
    // A raised minimum grows a form that is smaller.
    form.Constraints()->SetMinHeight(450);
    EXPECT_EQ(form.Height(), 450);
    form.Constraints()->SetMinHeight(-5);
    EXPECT_EQ(form.Constraints()->MinHeight(), 0);
}

TEST(Windows, DisabledBorderlessFormInsideAControlTakesNoInput)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    auto *item = new TPanel(&main);
    item->SetParent(&main);
    item->SetBounds(50, 40, 300, 220);
    main.Show();

    auto *wait = new TForm(&main);
    wait->SetBorderStyle(bsNone);
    wait->SetCaption("Please Wait");
    wait->SetEnabled(false);
    wait->SetPosition(poMainFormCenter);
    wait->SetParent(item);
    wait->SetBounds(52, 21, 196, 178);
    wait->Show();
    QWidget *w = wait->Handle();
    EXPECT_FALSE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), item->Handle());
    EXPECT_EQ(w->geometry(), QRect(52, 21, 196, 178)); // where it was put, inside the item
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(QApplication::widgetAt(w->mapToGlobal(QPoint(10, 10))), w);
    EXPECT_EQ(wait->Monitor().MonitorNum, main.Monitor().MonitorNum);

    // Taken out of the control it is a borderless window of its own again.
    wait->SetParent(nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(wait->Width(), 196);
}

TEST(Windows, FullScreenFormCoversTheMonitorOfItsOwner)
{
    ASSERT_GE(Screen->MonitorCount(), 1);
    const TMonitor primary = Screen->Monitors(0);
    EXPECT_EQ(Screen->Width(), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(Screen->Height(), QGuiApplication::primaryScreen()->geometry().height());
    EXPECT_EQ(primary.Width(), Screen->Width());
    EXPECT_EQ(Screen->Monitors(-1).Width(), 0);
    // A point off every monitor belongs to the nearest.
    EXPECT_EQ(Screen->MonitorFromPoint({-5000, 10}).MonitorNum, primary.MonitorNum);

    TForm main(nullptr);
    main.SetBounds(30, 40, 320, 240);
    auto *player = new TPanel(&main);
    player->SetParent(&main);
    player->SetBounds(10, 2, 200, 150);
    main.Show();
    auto *full = new TForm(player);
    full->SetColor(clBlack);
    full->ShowFullScreen();
    QWidget *w = full->Handle();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    const TMonitor monitor = Screen->MonitorOf(player);
    EXPECT_EQ(full->BoundsRect(), monitor.BoundsRect);
    EXPECT_EQ(w->geometry(), monitor.BoundsRect.ToQRect());
    EXPECT_EQ(full->Monitor().MonitorNum, monitor.MonitorNum);
    full->Hide();
    EXPECT_FALSE(w->isVisible());
}
