// TSampleGrabberCB: the Sample Grabber's callback of an extraction graph. It runs on the
// graph's streaming thread for every sample the grabber sees and counts the sample, by
// releasing the semaphore of its graph that the grabbing thread waits on (a graph that
// grabs decoded pictures first scales the picture, TThreadSafeGraph::TakePicture). Whenever the
// puller grabs, that graph is the current one (`Graph`); counting into its own graph also
// keeps graphs apart that a program runs side by side on several threads.
#pragma once

#include "filters/StockFilters.h"

class TThreadSafeGraph;
class TVxFolderKeyframePuller;

class TSampleGrabberCB final : public TComObject<ISampleGrabberCB> {
public:
    // AGraph owns the grabber that calls back, so it outlives every call.
    TSampleGrabberCB(TVxFolderKeyframePuller *AParent, TThreadSafeGraph *AGraph) : Parent(AParent), FGraph(AGraph) {}

    HRESULT SampleCB(double sampleTime, IMediaSample *sample) override;
    HRESULT BufferCB(double sampleTime, BYTE *buffer, LONG length) override;

    TVxFolderKeyframePuller *const Parent;

private:
    void CountSample();
    TThreadSafeGraph *const FGraph;
};
