#include "com/Apartment.h"

#include <atomic>

namespace {

std::atomic<int> gMultithreadedThreads{0};
std::atomic<bool> gSecuritySet{false};

// A thread's apartment: how many successful initialisations it holds and in which model.
struct TThreadApartment {
    int Count = 0;
    bool Multithreaded = false;

    ~TThreadApartment() {
        // A thread that ends still initialised leaves the apartment with it.
        if (Count > 0 && Multithreaded) gMultithreadedThreads.fetch_sub(1);
    }
};

thread_local TThreadApartment tApartment;

} // namespace

HRESULT CoInitializeEx(void *reserved, DWORD coInit) {
    constexpr DWORD known = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;
    if (reserved || (coInit & ~known)) return E_INVALIDARG;
    const bool multithreaded = (coInit & COINIT_APARTMENTTHREADED) == 0;
    if (tApartment.Count > 0) {
        if (tApartment.Multithreaded != multithreaded) return RPC_E_CHANGED_MODE;
        ++tApartment.Count;
        return S_FALSE;
    }
    tApartment.Count = 1;
    tApartment.Multithreaded = multithreaded;
    if (multithreaded) gMultithreadedThreads.fetch_add(1);
    return S_OK;
}

HRESULT CoInitialize(void *reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (tApartment.Count == 0) return;
    if (--tApartment.Count == 0 && tApartment.Multithreaded) gMultithreadedThreads.fetch_sub(1);
}

HRESULT CoInitializeSecurity(void *, LONG, void *, void *, DWORD, DWORD, void *, DWORD, void *) {
    if (tApartment.Count == 0) return CO_E_NOTINITIALIZED;
    bool expected = false;
    return gSecuritySet.compare_exchange_strong(expected, true) ? S_OK : RPC_E_TOO_LATE;
}

bool com::CanCreateObjects() { return tApartment.Count > 0 || gMultithreadedThreads.load() > 0; }
