#include "SampleGrabber.h"

#include "dshow/TypeRefusal.h"

#include <cstring>

TSampleGrabber::TSampleGrabber() : TTransformFilter(CLSID_SampleGrabber) {}

bool TSampleGrabber::QueryExtraInterface(REFIID iid, void **object)
{
    if (iid != IidOf<ISampleGrabber>())
        return false;
    *object = static_cast<ISampleGrabber *>(this);
    return true;
}

HRESULT TSampleGrabber::SetOneShot(BOOL oneShot)
{
    TLockGuard lock(FGrabLock);
    FOneShot = oneShot != 0;
    FShotTaken = false;
    return S_OK;
}

HRESULT TSampleGrabber::SetMediaType(const AM_MEDIA_TYPE *type)
{
    TLockGuard lock(FGrabLock);
    if (type)
        FWanted = TMediaType(*type);
    else
        FWanted.reset();
    return S_OK;
}

HRESULT TSampleGrabber::GetConnectedMediaType(AM_MEDIA_TYPE *type)
{
    if (!type)
        return E_POINTER;
    return Input()->ConnectionMediaType(type);
}

HRESULT TSampleGrabber::SetBufferSamples(BOOL bufferThem)
{
    TLockGuard lock(FGrabLock);
    FBufferSamples = bufferThem != 0;
    return S_OK;
}

HRESULT TSampleGrabber::GetCurrentBuffer(LONG *size, LONG *buffer)
{
    if (!size)
        return E_POINTER;
    TLockGuard lock(FGrabLock);
    if (!FBufferSamples)
        return E_INVALIDARG;
    if (!FHasBuffer)
        return VFW_E_WRONG_STATE;
    const LONG length = static_cast<LONG>(FBuffer.size());
    if (!buffer) {
        *size = length;
        return S_OK;
    }
    if (*size < length)
        return E_OUTOFMEMORY;
    std::memcpy(buffer, FBuffer.data(), FBuffer.size());
    *size = length;
    return S_OK;
}

// Holding a sample for the application would starve the allocator it came from; the copy
// kept by SetBufferSamples is the way to read a grabbed frame.
HRESULT TSampleGrabber::GetCurrentSample(IMediaSample **) { return E_NOTIMPL; }

HRESULT TSampleGrabber::SetCallback(ISampleGrabberCB *callback, LONG whichMethod)
{
    if (whichMethod != 0 && whichMethod != 1)
        return E_INVALIDARG;
    TLockGuard lock(FGrabLock);
    FCallback = callback;
    FWhich = whichMethod;
    return S_OK;
}

HRESULT TSampleGrabber::CheckInputType(const TMediaType &type)
{
    TLockGuard lock(FGrabLock);
    return !FWanted || type.MatchesPartial(*FWanted)
               ? S_OK
               : RefuseType(TTraceCategory::Renderer, "sample grabber", type, "not the media type it was set to take");
}

HRESULT TSampleGrabber::GetOutputType(int index, TMediaType *type)
{
    if (index != 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = Input()->MediaType();
    return S_OK;
}

void TSampleGrabber::DecideBufferSize(ALLOCATOR_PROPERTIES *props)
{
    // Samples pass through; the output's own allocator is never filled.
    props->cBuffers = 1;
    props->cbBuffer = 1;
}

HRESULT TSampleGrabber::Receive(IMediaSample *sample)
{
    ComPtr<ISampleGrabberCB> callback;
    LONG which;
    {
        TLockGuard lock(FGrabLock);
        if (FOneShot && FShotTaken)
            return S_FALSE;
        if (FBufferSamples) {
            BYTE *data = nullptr;
            sample->GetPointer(&data);
            FBuffer.assign(data, data + sample->GetActualDataLength());
            FHasBuffer = true;
        }
        FShotTaken = true;
        callback = FCallback;
        which = FWhich;
    }
    REFERENCE_TIME start = 0, stop = 0;
    const double seconds = SUCCEEDED(sample->GetTime(&start, &stop)) ? static_cast<double>(start) / 1e7 : 0.0;
    if (callback) {
        if (which == 0) {
            callback->SampleCB(seconds, sample);
        } else {
            BYTE *data = nullptr;
            sample->GetPointer(&data);
            callback->BufferCB(seconds, data, sample->GetActualDataLength());
        }
    }
    HRESULT hr = Output()->IsConnected() ? Output()->Deliver(sample) : S_OK;
    bool oneShot;
    {
        TLockGuard lock(FGrabLock);
        oneShot = FOneShot;
    }
    if (oneShot) {
        TTransformFilter::EndOfStream();
        return S_FALSE;
    }
    return hr;
}

void TSampleGrabber::EndFlush()
{
    TLockGuard lock(FGrabLock);
    FShotTaken = false;
}

HRESULT TSampleGrabber::Stop()
{
    TTransformFilter::Stop();
    TLockGuard lock(FGrabLock);
    FShotTaken = false;
    return S_OK;
}
