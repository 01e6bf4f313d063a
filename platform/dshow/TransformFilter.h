// Base of one-input, one-output filters that work synchronously on the upstream streaming
// thread: decoders, converters, the sample grabber. The derived class says which types it
// takes and makes, and turns each input sample into zero or more output samples.
#pragma once

#include "dshow/Pins.h"

#include <memory>

class TTransformFilter : public TBaseFilter {
public:
    HRESULT Stop() override;
    int PinCount() override { return 2; }
    TBasePin *Pin(int index) override;

    TInputPin *Input() const { return FInput.get(); }
    TOutputPin *Output() const { return FOutput.get(); }

protected:
    explicit TTransformFilter(const CLSID &clsid);
    ~TTransformFilter() override;

    virtual HRESULT CheckInputType(const TMediaType &type) = 0;
    // Output types offered for the connected input type.
    virtual HRESULT GetOutputType(int index, TMediaType *type) = 0;
    virtual HRESULT CheckOutputType(const TMediaType &type);
    virtual void DecideBufferSize(ALLOCATOR_PROPERTIES *props) = 0;
    // Input connected with `type` (open a codec); a failure refuses the connection.
    virtual HRESULT OnInputConnected(const TMediaType &) { return S_OK; }
    virtual void OnInputDisconnected() {}
    virtual HRESULT Receive(IMediaSample *sample) = 0;
    // Default: passes the end downstream. Decoders drain first.
    virtual HRESULT EndOfStream();
    virtual void BeginFlush() {}
    virtual void EndFlush() {}
    virtual void NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) {}
    // Whether samples are worth processing while the output is unconnected.
    virtual bool WorksWithoutOutput() const { return false; }

private:
    class TInput;
    class TOutput;
    std::unique_ptr<TInputPin> FInput;
    std::unique_ptr<TOutputPin> FOutput;
};
