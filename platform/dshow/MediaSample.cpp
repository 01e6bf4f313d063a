#include "dshow/MediaSample.h"

#include "base/TimedWait.h"

TMediaSample::TMediaSample(TMemAllocator *allocator, LONG size)
    : FAllocator(allocator), FBuffer(new BYTE[size > 0 ? size : 1]), FSize(size)
{
}

HRESULT TMediaSample::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IidOf<IMediaSample>()) {
        *object = static_cast<IMediaSample *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TMediaSample::AddRef() { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG TMediaSample::Release()
{
    const ULONG left = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        FAllocator->ReleaseBuffer(this);
    return left;
}

HRESULT TMediaSample::GetPointer(BYTE **buffer)
{
    if (!buffer)
        return E_POINTER;
    *buffer = FBuffer.get();
    return S_OK;
}

HRESULT TMediaSample::GetTime(REFERENCE_TIME *start, REFERENCE_TIME *stop)
{
    if (!start || !stop)
        return E_POINTER;
    if (!FTimeValid)
        return VFW_E_SAMPLE_TIME_NOT_SET;
    *start = FStart;
    *stop = FStopValid ? FStop : FStart + 1;
    return FStopValid ? S_OK : VFW_S_NO_STOP_TIME;
}

HRESULT TMediaSample::SetTime(const REFERENCE_TIME *start, const REFERENCE_TIME *stop)
{
    FTimeValid = start != nullptr;
    FStopValid = start && stop;
    if (start)
        FStart = *start;
    if (stop)
        FStop = *stop;
    return S_OK;
}

HRESULT TMediaSample::SetSyncPoint(BOOL value)
{
    FSyncPoint = value != 0;
    return S_OK;
}

HRESULT TMediaSample::SetPreroll(BOOL value)
{
    FPreroll = value != 0;
    return S_OK;
}

HRESULT TMediaSample::SetActualDataLength(LONG length)
{
    if (length < 0 || length > FSize)
        return VFW_E_BUFFER_OVERFLOW;
    FLength = length;
    return S_OK;
}

HRESULT TMediaSample::GetMediaType(AM_MEDIA_TYPE **type)
{
    if (!type)
        return E_POINTER;
    if (!FType) {
        *type = nullptr;
        return S_FALSE;
    }
    *type = FType->Create();
    return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT TMediaSample::SetMediaType(const AM_MEDIA_TYPE *type)
{
    if (type)
        FType = std::make_unique<TMediaType>(*type);
    else
        FType.reset();
    return S_OK;
}

HRESULT TMediaSample::SetDiscontinuity(BOOL value)
{
    FDiscontinuity = value != 0;
    return S_OK;
}

HRESULT TMediaSample::GetMediaTime(LONGLONG *start, LONGLONG *stop)
{
    if (!start || !stop)
        return E_POINTER;
    if (!FMediaTimeValid)
        return VFW_E_MEDIA_TIME_NOT_SET;
    *start = FMediaStart;
    *stop = FMediaStop;
    return S_OK;
}

HRESULT TMediaSample::SetMediaTime(const LONGLONG *start, const LONGLONG *stop)
{
    FMediaTimeValid = start != nullptr;
    if (start)
        FMediaStart = *start;
    FMediaStop = stop ? *stop : FMediaStart;
    return S_OK;
}

void TMediaSample::ResetProperties()
{
    FMediaTimeValid = false;
    FLength = 0;
    FTimeValid = FStopValid = false;
    FSyncPoint = FPreroll = FDiscontinuity = false;
    FType.reset();
}

TMemAllocator::~TMemAllocator()
{
    TLockGuard lock(FLock);
    FreeSamples();
}

void TMemAllocator::FreeSamples()
{
    FAll.clear();
    FIdle.clear();
}

HRESULT TMemAllocator::SetProperties(const ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual)
{
    if (!request || !actual)
        return E_POINTER;
    TLockGuard lock(FLock);
    if (FCommitted)
        return VFW_E_ALREADY_COMMITTED;
    if (FOutstanding > 0)
        return VFW_E_BUFFERS_OUTSTANDING;
    if (request->cBuffers <= 0 || request->cbBuffer <= 0)
        return E_INVALIDARG;
    FProps = *request;
    FProps.cbAlign = request->cbAlign > 0 ? request->cbAlign : 1;
    *actual = FProps;
    return S_OK;
}

HRESULT TMemAllocator::GetProperties(ALLOCATOR_PROPERTIES *props)
{
    if (!props)
        return E_POINTER;
    TLockGuard lock(FLock);
    *props = FProps;
    return S_OK;
}

HRESULT TMemAllocator::Commit()
{
    TLockGuard lock(FLock);
    if (FProps.cBuffers <= 0 || FProps.cbBuffer <= 0)
        return VFW_E_SIZENOTSET;
    if (FCommitted)
        return S_OK;
    if (FAll.empty() || FAll.front()->GetSize() != FProps.cbBuffer || static_cast<LONG>(FAll.size()) != FProps.cBuffers) {
        if (FOutstanding > 0)
            return VFW_E_BUFFERS_OUTSTANDING;
        FreeSamples();
        for (LONG i = 0; i < FProps.cBuffers; ++i) {
            FAll.push_back(std::make_unique<TMediaSample>(this, FProps.cbBuffer));
            FIdle.push_back(FAll.back().get());
        }
    }
    FCommitted = true;
    return S_OK;
}

HRESULT TMemAllocator::Decommit()
{
    TLockGuard lock(FLock);
    FCommitted = false;
    FFree.notify_all(); // waiters in GetBuffer give up
    return S_OK;
}

HRESULT TMemAllocator::GetBuffer(IMediaSample **sample, REFERENCE_TIME *, REFERENCE_TIME *, DWORD)
{
    if (!sample)
        return E_POINTER;
    *sample = nullptr;
    TLockGuard lock(FLock);
    // Blocks until a sample comes back or the allocator is decommitted; a sample only
    // stays out while a downstream filter holds it, and stopping or flushing makes it let
    // go. The bound guards against a filter that never does.
    if (!WaitWithTimeout(FFree, lock, std::chrono::seconds(10), [this]() REQUIRES(FLock) { return !FCommitted || !FIdle.empty(); }))
        return VFW_E_TIMEOUT;
    if (!FCommitted)
        return VFW_E_NOT_COMMITTED;
    TMediaSample *next = FIdle.back();
    FIdle.pop_back();
    ++FOutstanding;
    next->ResetProperties();
    next->FRefCount = 1;
    *sample = next;
    // Keep the allocator alive while a sample is out.
    AddRef();
    return S_OK;
}

HRESULT TMemAllocator::ReleaseBuffer(IMediaSample *sample)
{
    {
        TLockGuard lock(FLock);
        FIdle.push_back(static_cast<TMediaSample *>(sample));
        --FOutstanding;
        FFree.notify_one();
    }
    Release();
    return S_OK;
}
