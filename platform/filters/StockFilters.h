// What programs use of the stock filters: their class identifiers and the Sample
// Grabber's interfaces. The filters register themselves in the filter registry when this
// library is linked.
#pragma once

#include "dshow/Interfaces.h"

PVR_DEFINE_GUID(CLSID_SampleGrabber, "{C1F400A0-3F08-11D3-9F0B-006008039E37}");
PVR_DEFINE_GUID(CLSID_NullRenderer, "{C1F400A4-3F08-11D3-9F0B-006008039E37}");

// Called on the streaming thread for every sample the grabber sees.
class ISampleGrabberCB : public IUnknown {
public:
    PVR_COM_INTERFACE(ISampleGrabberCB, IUnknown, "{0579154A-2B53-4994-B0D0-E773148EFF85}")
    virtual HRESULT SampleCB(double sampleTime, IMediaSample *sample) = 0;
    virtual HRESULT BufferCB(double sampleTime, BYTE *buffer, LONG length) = 0;
};

class ISampleGrabber : public IUnknown {
public:
    PVR_COM_INTERFACE(ISampleGrabber, IUnknown, "{6B652FFF-11FE-4FCE-92AD-0266B5D7C78F}")
    // One sample, then the stream ends (until the next flush or stop).
    virtual HRESULT SetOneShot(BOOL oneShot) = 0;
    // The type the input accepts; GUID_NULL fields accept anything.
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE *type) = 0;
    virtual HRESULT SetBufferSamples(BOOL bufferThem) = 0;
    // With buffer nullptr, the size of the buffered sample goes to *size.
    virtual HRESULT GetCurrentBuffer(LONG *size, LONG *buffer) = 0;
    virtual HRESULT GetCurrentSample(IMediaSample **sample) = 0;
    // whichMethod 0: SampleCB, 1: BufferCB.
    virtual HRESULT SetCallback(ISampleGrabberCB *callback, LONG whichMethod) = 0;
};

// Registers the stock filters (idempotent; also done when the library loads).
void RegisterStockFilters();
