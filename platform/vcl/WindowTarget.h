// The window of a control as the filter-graph engine sees it. A graph posts its event
// notification here from any thread; the control's WndProc receives it on the GUI thread as
// the message with WParam 0 and LParam the instance data. A video renderer places its
// picture in the control's client widget.
#pragma once

#include "dshow/Interfaces.h"

namespace vcl {

class TControl;

// The control's target, made on first use. It stays valid after the control is gone (a
// graph may still hold it): posts are then dropped and Widget() is nullptr.
IWindowTarget *WindowTarget(TControl *control);
// Called as the control goes away.
void RetireWindowTarget(const TControl *control);

} // namespace vcl
