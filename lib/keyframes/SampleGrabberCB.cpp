#include "keyframes/SampleGrabberCB.h"

#include "keyframes/ThreadSafeGraph.h"

void TSampleGrabberCB::CountSample()
{
    if (TFrameSemaphore *semaphore = FGraph->Semaphore())
        semaphore->release();
}

HRESULT TSampleGrabberCB::SampleCB(double, IMediaSample *)
{
    CountSample();
    return S_OK;
}

HRESULT TSampleGrabberCB::BufferCB(double, BYTE *buffer, LONG length)
{
    FGraph->TakePicture(buffer, length); // before the count lets the grabbing thread read it
    CountSample();
    return S_OK;
}
