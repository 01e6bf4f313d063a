#include "dshow/Pins.h"

TInputPin::TInputPin(TBaseFilter *filter, std::u16string name) : TBasePin(filter, PINDIR_INPUT, std::move(name)) {}

bool TInputPin::QueryPinInterface(REFIID iid, void **object)
{
    if (iid != IidOf<IMemInputPin>())
        return false;
    *object = static_cast<IMemInputPin *>(this);
    return true;
}

HRESULT TInputPin::GetAllocator(IMemAllocator **allocator)
{
    if (!allocator)
        return E_POINTER;
    *allocator = MakeComObject<TMemAllocator>().Detach();
    return S_OK;
}

HRESULT TInputPin::NotifyAllocator(IMemAllocator *allocator, BOOL) { return allocator ? S_OK : E_POINTER; }

HRESULT TInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES *) { return E_NOTIMPL; }

HRESULT TInputPin::Receive(IMediaSample *sample)
{
    if (!sample)
        return E_POINTER;
    TLockGuard lock(FStreamLock);
    if (FFlushing)
        return S_FALSE;
    if (FFilter->State() == State_Stopped)
        return VFW_E_WRONG_STATE;
    if (FEndOfStream)
        return VFW_E_SAMPLE_REJECTED_EOS;
    return OnReceive(sample);
}

HRESULT TInputPin::EndOfStream()
{
    TLockGuard lock(FStreamLock);
    if (FFlushing)
        return S_FALSE;
    if (FFilter->State() == State_Stopped)
        return VFW_E_WRONG_STATE;
    FEndOfStream = true;
    return OnEndOfStream();
}

HRESULT TInputPin::BeginFlush()
{
    // The flag goes up first so a blocked Receive downstream returns and releases the lock.
    FFlushing = true;
    OnBeginFlush();
    return S_OK;
}

HRESULT TInputPin::EndFlush()
{
    {
        TLockGuard lock(FStreamLock);
        OnEndFlush();
        FEndOfStream = false;
    }
    FFlushing = false;
    return S_OK;
}

HRESULT TInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    TLockGuard lock(FStreamLock);
    TBasePin::NewSegment(start, stop, rate);
    OnNewSegment(start, stop, rate);
    return S_OK;
}

HRESULT TInputPin::Inactive()
{
    FEndOfStream = false;
    return S_OK;
}

TOutputPin::TOutputPin(TBaseFilter *filter, std::u16string name) : TBasePin(filter, PINDIR_OUTPUT, std::move(name)) {}

HRESULT TOutputPin::CheckConnect(IPin *peer)
{
    HRESULT hr = TBasePin::CheckConnect(peer);
    if (FAILED(hr))
        return hr;
    ComPtr<IMemInputPin> input;
    if (FAILED(peer->QueryInterface(IID_PPV_ARGS(&input))))
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT TOutputPin::CompleteConnect(IPin *peer)
{
    HRESULT hr = peer->QueryInterface(IID_PPV_ARGS(&FInput));
    if (FAILED(hr))
        return hr;
    FAllocator = MakeComObject<TMemAllocator>();
    ALLOCATOR_PROPERTIES request{1, 1, 1, 0}, actual{};
    DecideBufferSize(&request);
    hr = FAllocator->SetProperties(&request, &actual);
    if (SUCCEEDED(hr))
        hr = FInput->NotifyAllocator(FAllocator.Get(), FALSE);
    if (FAILED(hr)) {
        FInput = nullptr;
        FAllocator = nullptr;
    }
    return hr;
}

void TOutputPin::BreakConnect()
{
    FInput = nullptr;
    FAllocator = nullptr;
}

HRESULT TOutputPin::Active() { return FAllocator ? FAllocator->Commit() : VFW_E_NO_ALLOCATOR; }

HRESULT TOutputPin::Inactive() { return FAllocator ? FAllocator->Decommit() : S_OK; }

HRESULT TOutputPin::GetDeliveryBuffer(IMediaSample **sample)
{
    if (!FAllocator)
        return VFW_E_NOT_CONNECTED;
    return FAllocator->GetBuffer(sample, nullptr, nullptr, 0);
}

HRESULT TOutputPin::Deliver(IMediaSample *sample)
{
    if (!FInput)
        return VFW_E_NOT_CONNECTED;
    return FInput->Receive(sample);
}

HRESULT TOutputPin::DeliverEndOfStream() { return FConnected ? FConnected->EndOfStream() : VFW_E_NOT_CONNECTED; }

HRESULT TOutputPin::DeliverBeginFlush() { return FConnected ? FConnected->BeginFlush() : VFW_E_NOT_CONNECTED; }

HRESULT TOutputPin::DeliverEndFlush() { return FConnected ? FConnected->EndFlush() : VFW_E_NOT_CONNECTED; }

HRESULT TOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    TBasePin::NewSegment(start, stop, rate);
    return FConnected ? FConnected->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}
