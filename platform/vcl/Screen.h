// The screen object: the size of the primary screen and the monitors, each with its
// bounds and work area, and the monitor a control is shown on.
#pragma once

#include "Types.h"

class QScreen;

namespace vcl {

class TControl;

struct TMonitor {
    int MonitorNum = 0;
    bool Primary = false;
    TRect BoundsRect;
    TRect WorkareaRect;
    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
};

class TScreen {
public:
    // The primary screen's size.
    int Width() const;
    int Height() const;
    int MonitorCount() const;
    TMonitor Monitors(int index) const;
    // The monitor holding the point, else the nearest one.
    TMonitor MonitorFromPoint(const TPoint &p) const;
    // The monitor that holds the centre of the control (of its window when it is not
    // shown yet): where a full-screen form for the control belongs.
    TMonitor MonitorOf(const TControl *control) const;
};

extern TScreen *Screen;

} // namespace vcl
