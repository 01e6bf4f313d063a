// The GUI thread: the thread of the application object, where controls, timers and the
// components' GUI-only entry points run.
#pragma once

namespace vcl {

// True on the application object's thread, and on any thread while no application object
// exists (nothing runs a GUI then).
bool IsGuiThread();

// Raises the unit's assertion failure ("called off the GUI thread") elsewhere.
void AssertGuiThread(const char *unit);

} // namespace vcl
