// TSampleGrabberCB: the Sample Grabber's callback of an extraction graph. It runs on the
// graph's streaming thread for every sample the grabber sees and only counts the sample,
// by releasing the semaphore of the current graph (`Graph`) that the grabbing thread
// waits on.
#pragma once

#include "filters/StockFilters.h"

class TVxFolderKeyframePuller;

class TSampleGrabberCB final : public TComObject<ISampleGrabberCB> {
public:
    explicit TSampleGrabberCB(TVxFolderKeyframePuller *AParent) : Parent(AParent) {}

    HRESULT SampleCB(double sampleTime, IMediaSample *sample) override;
    HRESULT BufferCB(double sampleTime, BYTE *buffer, LONG length) override;

    TVxFolderKeyframePuller *const Parent;

private:
    void CountSample();
};
