#include "Guarded.h"

#include "SysUtils.h"

#include <atomic>
#include <cstdio>

namespace vcl {

namespace {

std::atomic<TGuardedHandler> gHandler{nullptr};

void ReportToStandardError()
{
    try {
        throw;
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fputs("unknown exception\n", stderr);
    }
}

} // namespace

void SetGuardedHandler(TGuardedHandler handler) { gHandler.store(handler); }

void CallGuarded(TObject *Sender, const std::function<void()> &f)
{
    try {
        f();
    } catch (...) {
        if (const TGuardedHandler handler = gHandler.load())
            handler(Sender);
        else
            ReportToStandardError();
    }
}

} // namespace vcl
