#include "dshow/TransformFilter.h"

#include "dshow/TypeRefusal.h"

class TTransformFilter::TInput final : public TInputPin {
public:
    explicit TInput(TTransformFilter *filter) : TInputPin(filter, u"Input"), FOwner(filter) {}

protected:
    HRESULT CheckMediaType(const TMediaType &type) override { return FOwner->CheckInputType(type); }
    HRESULT CompleteConnect(IPin *) override { return FOwner->OnInputConnected(FMediaType); }
    void BreakConnect() override { FOwner->OnInputDisconnected(); }
    HRESULT OnReceive(IMediaSample *sample) override
    {
        if (!FOwner->FOutput->IsConnected() && !FOwner->WorksWithoutOutput())
            return S_FALSE;
        return FOwner->Receive(sample);
    }
    HRESULT OnEndOfStream() override
    {
        if (!FOwner->FOutput->IsConnected() && !FOwner->WorksWithoutOutput())
            return S_OK;
        return FOwner->EndOfStream();
    }
    void OnBeginFlush() override
    {
        FOwner->BeginFlush();
        if (FOwner->FOutput->IsConnected())
            FOwner->FOutput->DeliverBeginFlush();
    }
    void OnEndFlush() override
    {
        FOwner->EndFlush();
        if (FOwner->FOutput->IsConnected())
            FOwner->FOutput->DeliverEndFlush();
    }
    void OnNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        FOwner->NewSegment(start, stop, rate);
        if (FOwner->FOutput->IsConnected())
            FOwner->FOutput->DeliverNewSegment(start, stop, rate);
    }

private:
    TTransformFilter *FOwner;
};

class TTransformFilter::TOutput final : public TOutputPin {
public:
    explicit TOutput(TTransformFilter *filter) : TOutputPin(filter, u"Output"), FOwner(filter) {}

    HRESULT GetMediaType(int index, TMediaType *type) override
    {
        if (!FOwner->FInput->IsConnected())
            return VFW_S_NO_MORE_ITEMS;
        return FOwner->GetOutputType(index, type);
    }

protected:
    HRESULT CheckMediaType(const TMediaType &type) override
    {
        if (!FOwner->FInput->IsConnected())
            return VFW_E_NOT_CONNECTED;
        return FOwner->CheckOutputType(type);
    }
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override { FOwner->DecideBufferSize(props); }

private:
    TTransformFilter *FOwner;
};

TTransformFilter::TTransformFilter(const CLSID &clsid)
    : TBaseFilter(clsid), FInput(std::make_unique<TInput>(this)), FOutput(std::make_unique<TOutput>(this))
{
}

TTransformFilter::~TTransformFilter() = default;

TBasePin *TTransformFilter::Pin(int index)
{
    switch (index) {
    case 0: return FInput.get();
    case 1: return FOutput.get();
    default: return nullptr;
    }
}

HRESULT TTransformFilter::CheckOutputType(const TMediaType &type)
{
    TMediaType offered;
    for (int i = 0; GetOutputType(i, &offered) == S_OK; ++i)
        if (type.MatchesPartial(offered) && offered.MatchesPartial(type))
            return S_OK;
    return RefuseType(TTraceCategory::Decoder, "transform filter output", type, "not one of the types it offers");
}

HRESULT TTransformFilter::Stop()
{
    TBaseFilter::Stop();
    // Downstream filters stopped first, so a sample in flight here returns promptly.
    FInput->WaitForStreaming();
    return S_OK;
}

HRESULT TTransformFilter::EndOfStream() { return FOutput->IsConnected() ? FOutput->DeliverEndOfStream() : S_OK; }
