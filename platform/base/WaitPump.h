// Keeps a window alive through a wait of seconds on the GUI thread, such as a DVD volume
// opening in its navigation process. The GUI layer installs a pump that handles paint and
// other non-input events and says whether the program still runs; a long wait calls
// PumpWhileWaiting between short slices and gives up when it answers false. On any other
// thread, or with no pump installed, it does nothing and says to go on.
#pragma once

#include <functional>

// Installed on the GUI thread before other threads start; an empty function removes it.
void SetWaitPump(std::function<bool()> pump);

bool PumpWhileWaiting();
