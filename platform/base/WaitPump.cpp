#include "base/WaitPump.h"

#include <thread>

namespace {

std::function<bool()> gPump;
std::thread::id gPumpThread;

} // namespace

void SetWaitPump(std::function<bool()> pump)
{
    gPump = std::move(pump);
    gPumpThread = std::this_thread::get_id();
}

bool PumpWhileWaiting()
{
    if (!gPump || std::this_thread::get_id() != gPumpThread)
        return true;
    return gPump();
}
