// The transform base and the renderer base on a three-filter chain made here: a source
// pin that delivers on a thread of the test, a pass-through transform, and a renderer.
// A paused renderer holds the first sample, so a delivery blocks inside the transform:
// flushing and stopping must free it, and the stream rules must hold on both pins.
#include "dshow/Renderer.h"
#include "dshow/TransformFilter.h"
#include "dshow/Uuids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

namespace {

using namespace std::chrono_literals;

PVR_DEFINE_GUID(CLSID_TestSource, "{5A0F2E61-1B7C-4C8E-9C33-6A1D2B0C7E01}");
PVR_DEFINE_GUID(CLSID_TestPassThrough, "{5A0F2E61-1B7C-4C8E-9C33-6A1D2B0C7E02}");
PVR_DEFINE_GUID(CLSID_TestRenderer, "{5A0F2E61-1B7C-4C8E-9C33-6A1D2B0C7E03}");

const TMediaType kType(MEDIATYPE_Stream, GUID_NULL);

class TSourcePin final : public TOutputPin {
public:
    explicit TSourcePin(TBaseFilter *filter) : TOutputPin(filter, u"Out") {}
    HRESULT GetMediaType(int index, TMediaType *type) override
    {
        if (index > 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = kType;
        return S_OK;
    }
    // One sample of four bytes, delivered on the calling thread.
    HRESULT DeliverOne()
    {
        ComPtr<IMediaSample> sample;
        if (const HRESULT hr = GetDeliveryBuffer(&sample); FAILED(hr))
            return hr;
        BYTE *data = nullptr;
        sample->GetPointer(&data);
        std::memcpy(data, "abcd", 4);
        sample->SetActualDataLength(4);
        return Deliver(sample.Get());
    }

protected:
    HRESULT CheckMediaType(const TMediaType &type) override { return type.MatchesPartial(kType) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override
    {
        props->cBuffers = 2;
        props->cbBuffer = 16;
    }
};

class TSource final : public TBaseFilter {
public:
    TSource() : TBaseFilter(CLSID_TestSource), Out(new TSourcePin(this)) { AddPin(Out); }
    TSourcePin *Out; // owned by the filter's pin list
};

class TPassThrough final : public TTransformFilter {
public:
    TPassThrough() : TTransformFilter(CLSID_TestPassThrough) {}
    std::atomic<int> Flushes{0};

protected:
    HRESULT CheckInputType(const TMediaType &type) override { return type.MatchesPartial(kType) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT GetOutputType(int index, TMediaType *type) override
    {
        if (index > 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = kType;
        return S_OK;
    }
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override
    {
        props->cBuffers = 1;
        props->cbBuffer = 16;
    }
    HRESULT Receive(IMediaSample *in) override
    {
        ComPtr<IMediaSample> out;
        if (const HRESULT hr = Output()->GetDeliveryBuffer(&out); FAILED(hr))
            return hr;
        BYTE *from = nullptr, *to = nullptr;
        in->GetPointer(&from);
        out->GetPointer(&to);
        std::memcpy(to, from, static_cast<std::size_t>(in->GetActualDataLength()));
        out->SetActualDataLength(in->GetActualDataLength());
        return Output()->Deliver(out.Get());
    }
    void BeginFlush() override { ++Flushes; }
};

class TTestRenderer final : public TBaseRenderer {
public:
    TTestRenderer() : TBaseRenderer(CLSID_TestRenderer) {}
    std::atomic<int> Rendered{0};

protected:
    HRESULT CheckMediaType(const TMediaType &type) override { return type.MatchesPartial(kType) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT DoRenderSample(IMediaSample *) override
    {
        ++Rendered;
        return S_OK;
    }
    bool SyncToClock() const override { return false; }
};

struct TransformChainTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(source->Out->Connect(transform->Input(), nullptr), S_OK);
        ASSERT_EQ(transform->Output()->Connect(renderer->Input(), nullptr), S_OK);
    }
    void TearDown() override
    {
        StopAll();
        // Connected pins hold each other's filters; the graph would break the pairs.
        for (IPin *pin : {static_cast<IPin *>(source->Out), static_cast<IPin *>(transform->Input()),
                          static_cast<IPin *>(transform->Output()), static_cast<IPin *>(renderer->Input())})
            pin->Disconnect();
    }
    // Downstream first, as the graph does.
    void PauseAll()
    {
        EXPECT_EQ(renderer->Pause(), S_FALSE); // waits for its first sample
        EXPECT_EQ(transform->Pause(), S_OK);
        EXPECT_EQ(source->Pause(), S_OK);
    }
    void StopAll()
    {
        renderer->Stop();
        transform->Stop();
        source->Stop();
    }
    bool Cued()
    {
        FILTER_STATE state;
        return renderer->GetState(2000, &state) == S_OK && state == State_Paused;
    }

    ComPtr<TSource> source = MakeComObject<TSource>();
    ComPtr<TPassThrough> transform = MakeComObject<TPassThrough>();
    ComPtr<TTestRenderer> renderer = MakeComObject<TTestRenderer>();
};

TEST_F(TransformChainTest, ASampleHeldByThePausedRendererIsFreedByAFlush)
{
    PauseAll();
    auto delivered = std::async(std::launch::async, [&] { return source->Out->DeliverOne(); });
    ASSERT_TRUE(Cued());
    EXPECT_EQ(delivered.wait_for(50ms), std::future_status::timeout); // held while paused
    source->Out->DeliverBeginFlush();
    ASSERT_EQ(delivered.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(delivered.get(), S_FALSE); // flushed, not rendered
    EXPECT_EQ(transform->Flushes, 1);
    EXPECT_EQ(renderer->Rendered, 0);
    // While flushing, samples are refused at once; after the flush they flow again.
    EXPECT_EQ(source->Out->DeliverOne(), S_FALSE);
    source->Out->DeliverEndFlush();
    renderer->Run(0);
    transform->Run(0);
    source->Run(0);
    EXPECT_EQ(source->Out->DeliverOne(), S_OK);
    EXPECT_EQ(renderer->Rendered, 1);
}

TEST_F(TransformChainTest, StoppingFreesADeliveryBlockedDownstream)
{
    PauseAll();
    auto delivered = std::async(std::launch::async, [&] { return source->Out->DeliverOne(); });
    ASSERT_TRUE(Cued());
    StopAll(); // returns once the streaming thread has left the transform
    ASSERT_EQ(delivered.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(FAILED(delivered.get()));
    EXPECT_EQ(renderer->Rendered, 0);
}

TEST_F(TransformChainTest, TheStreamRulesHoldOnTheInputPins)
{
    // Stopped: nothing is taken.
    EXPECT_TRUE(FAILED(source->Out->DeliverOne()));
    PauseAll();
    renderer->Run(0);
    transform->Run(0);
    source->Run(0);
    EXPECT_EQ(source->Out->DeliverOne(), S_OK);
    EXPECT_EQ(source->Out->DeliverEndOfStream(), S_OK);
    // After the end of the stream a sample is refused until a flush starts a new one.
    EXPECT_EQ(transform->Input()->Receive(nullptr), E_POINTER);
    EXPECT_TRUE(FAILED(source->Out->DeliverOne()));
    source->Out->DeliverBeginFlush();
    source->Out->DeliverEndFlush();
    EXPECT_EQ(source->Out->DeliverOne(), S_OK);
    EXPECT_EQ(renderer->Rendered, 2);
}

} // namespace
