// Window messages: a message posted to a control is a Qt event queued for its widget and
// handled on the GUI thread by the control's WndProc. PostMessage may be called from any
// thread; a message for a control that is gone by then is dropped.
#pragma once

#include <cstdint>

namespace vcl {

class TControl;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

struct TMessage {
    unsigned Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Queues the message for the control; false when the control is gone.
bool PostMessage(TControl *control, unsigned msg, WPARAM wParam, LPARAM lParam);
// Runs the control's WndProc at once (on the GUI thread) and returns its Result.
LRESULT SendMessage(TControl *control, unsigned msg, WPARAM wParam, LPARAM lParam);

} // namespace vcl
