// Per-thread COM initialisation with the results Windows gives: the first successful call
// on a thread returns S_OK, later ones S_FALSE (each still needs its CoUninitialize); asking
// for the other threading model returns RPC_E_CHANGED_MODE and counts nothing. Class
// creation (CoCreateInstance) needs an initialised thread, or at least one thread of the
// process in the multithreaded apartment, as on Windows.
#pragma once

#include "com/HResult.h"
#include "com/WinTypes.h"

enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
};

HRESULT CoInitialize(void *reserved);
HRESULT CoInitializeEx(void *reserved, DWORD coInit);
void CoUninitialize();

// Authentication and impersonation levels callers pass to CoInitializeSecurity.
inline constexpr DWORD RPC_C_AUTHN_LEVEL_DEFAULT = 0;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_NONE = 1;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_CONNECT = 2;
inline constexpr DWORD RPC_C_AUTHN_LEVEL_PKT = 4;
inline constexpr DWORD RPC_C_IMP_LEVEL_IDENTIFY = 2;
inline constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr DWORD RPC_C_IMP_LEVEL_DELEGATE = 4;
inline constexpr DWORD EOAC_NONE = 0;

// Everything here is in process, so security settings have nothing to protect; the call
// is accepted once per process from an initialised thread (S_OK), later calls give
// RPC_E_TOO_LATE and calls from an uninitialised thread CO_E_NOTINITIALIZED.
HRESULT CoInitializeSecurity(void *securityDescriptor, LONG authServiceCount, void *authServices,
                             void *reserved1, DWORD authnLevel, DWORD impLevel, void *authList,
                             DWORD capabilities, void *reserved3);

namespace com {

// True when this thread may create objects: initialised itself, or some thread of the
// process is in the multithreaded apartment.
bool CanCreateObjects();

// Scoped CoInitializeEx/CoUninitialize, for threads and tests.
class TComInitializer {
public:
    explicit TComInitializer(DWORD coInit = COINIT_APARTMENTTHREADED) : FResult(CoInitializeEx(nullptr, coInit)) {}
    ~TComInitializer() { if (SUCCEEDED(FResult)) CoUninitialize(); }
    TComInitializer(const TComInitializer &) = delete;
    TComInitializer &operator=(const TComInitializer &) = delete;
    HRESULT Result() const { return FResult; }

private:
    HRESULT FResult;
};

} // namespace com
