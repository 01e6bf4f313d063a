#include "Screen.h"

#include "Control.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

namespace vcl {

namespace {
TScreen gScreen;

TMonitor MonitorOfScreen(const QScreen *s)
{
    TMonitor m;
    const QList<QScreen *> screens = QGuiApplication::screens();
    m.MonitorNum = static_cast<int>(screens.indexOf(const_cast<QScreen *>(s)));
    m.Primary = s == QGuiApplication::primaryScreen();
    m.BoundsRect = TRect::FromQRect(s->geometry());
    m.WorkareaRect = TRect::FromQRect(s->availableGeometry());
    return m;
}
} // namespace

TScreen *Screen = &gScreen;

int TScreen::Width() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

int TScreen::MonitorCount() const
{
    return static_cast<int>(QGuiApplication::screens().size());
}

TMonitor TScreen::Monitors(int index) const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size())
        return {};
    return MonitorOfScreen(screens.at(index));
}

TMonitor TScreen::MonitorFromPoint(const TPoint &p) const
{
    const QPoint q(p.X, p.Y);
    const QScreen *best = QGuiApplication::primaryScreen();
    long bestDistance = std::numeric_limits<long>::max();
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        if (g.contains(q))
            return MonitorOfScreen(s);
        const long dx = q.x() < g.left() ? g.left() - q.x() : q.x() > g.right() ? q.x() - g.right() : 0;
        const long dy = q.y() < g.top() ? g.top() - q.y() : q.y() > g.bottom() ? q.y() - g.bottom() : 0;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = s;
        }
    }
    return best ? MonitorOfScreen(best) : TMonitor{};
}

TMonitor TScreen::MonitorOf(const TControl *control) const
{
    if (!control || !control->Handle())
        return MonitorFromPoint({0, 0});
    const QWidget *w = control->Handle();
    if (!w->isVisible() && w->window()->screen())
        return MonitorOfScreen(w->window()->screen());
    const TPoint centre = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
    return MonitorFromPoint(centre);
}

} // namespace vcl
