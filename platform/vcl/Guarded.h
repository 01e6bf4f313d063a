// Guarded calls: code that Qt or a thread hand-over calls into must not let exceptions
// escape. CallGuarded reports them through the handler the application object installs
// (a message box in a GUI program); without an application object, as in the
// command-line tools, the message goes to standard error. Kept apart from the
// application object so that code without windows links without the widget toolkit.
#pragma once

#include <functional>

namespace vcl {

class TObject;

// Reports the exception being handled (called from a catch block).
using TGuardedHandler = void (*)(TObject *Sender);
void SetGuardedHandler(TGuardedHandler handler);

// Runs f, reporting an exception it raises through the installed handler.
void CallGuarded(TObject *Sender, const std::function<void()> &f);

} // namespace vcl
