// Waiting in tests for what arrives through the GUI thread's event loop (pages loading,
// timers firing): the loop runs while the test waits, and every wait has a bound.
#pragma once

#include <functional>

// Runs the event loop until done() holds or ms milliseconds have passed; done()'s answer.
bool WaitFor(const std::function<bool()> &done, int ms);
// Runs the event loop for ms milliseconds.
void RunEventsFor(int ms);
