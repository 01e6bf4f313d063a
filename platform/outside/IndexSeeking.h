// The index and seek-method state shared by the Moonlight and Elecard demultiplexer
// stand-ins (IIndexConfig, ISeekProps). Configuration calls come from the thread that
// builds the graph; the streaming side reads the state under the same lock.
#pragma once

#include "base/Mutex.h"
#include "com/ComPtr.h"
#include "dshow/ConfigInterfaces.h"
#include "outside/IndexServer.h"

#include <cstdint>

namespace outside {

enum TSeekMethodValue : LONG { kSeekImpossible = 0, kSeekBitRate = 1, kSeekPTS = 2, kSeekIndex = 3 };

class TIndexSeeking {
public:
    explicit TIndexSeeking(LONG defaultMethod) : FMethod(defaultMethod), FDefault(defaultMethod) {}
    TIndexSeeking(const TIndexSeeking &) = delete;
    TIndexSeeking &operator=(const TIndexSeeking &) = delete;
    ~TIndexSeeking();

    // An index with no entries cannot drive seeking (E_INVALIDARG); taking one switches to
    // seeking by index, dropping it falls back on the default method.
    HRESULT UseIndex(IMediaIndex *index);
    HRESULT CanUseIndex();
    HRESULT GetSeekMethod(LONG *method);
    // Seeking by index needs an index in use.
    HRESULT UseSeekMethod(LONG method);
    HRESULT GetDefaultMethod(LONG *method);
    // The default is a method that needs nothing handed in, so not seeking by index.
    HRESULT SetDefaultMethod(LONG method);

    ComPtr<IMediaIndex> Index();
    // The index in use when it agrees with a recording of fileSize bytes (IndexAgrees in
    // Positioning.h), null otherwise: a damaged index leaves the demultiplexer to seek as
    // it would without one. The verdict is kept until another index is taken.
    ComPtr<IMediaIndex> AgreeingIndex(std::int64_t fileSize);
    LONG Method();

private:
    TMutex FLock;
    ComPtr<IMediaIndex> FIndex GUARDED_BY(FLock);
    std::int64_t FCheckedSize GUARDED_BY(FLock) = -1;
    bool FChecked GUARDED_BY(FLock) = false;
    bool FAgrees GUARDED_BY(FLock) = false;
    LONG FMethod GUARDED_BY(FLock);
    LONG FDefault GUARDED_BY(FLock);
};

} // namespace outside
