// The queued output pin on a source and a sink made here: units go out in order with the
// end of the stream behind them, a full queue holds the producer, an abort frees whichever
// side waits, and a stop with flush frees a delivery that the sink holds.
#include "dshow/Pins.h"
#include "dshow/QueuedOutputPin.h"
#include "dshow/Uuids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <vector>

namespace {

using namespace std::chrono_literals;

PVR_DEFINE_GUID(CLSID_QueuedTestSource, "{8E3C5D21-4A7B-4F19-B0E2-3C5D7A9E1F01}");
PVR_DEFINE_GUID(CLSID_QueuedTestSink, "{8E3C5D21-4A7B-4F19-B0E2-3C5D7A9E1F02}");

const TMediaType kType(MEDIATYPE_Stream, GUID_NULL);

// Units are sample sizes; the sink records what arrives.
class TSourcePin final : public TQueuedOutputPin<int> {
public:
    TSourcePin(TBaseFilter *filter, std::size_t capacity) : TQueuedOutputPin(filter, u"Out", capacity) {}
    ~TSourcePin() override { StopDelivery(false); }
    HRESULT GetMediaType(int index, TMediaType *type) override
    {
        if (index > 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = kType;
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const TMediaType &type) override { return type.MatchesPartial(kType) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    void DecideBufferSize(ALLOCATOR_PROPERTIES *props) override
    {
        props->cBuffers = 2;
        props->cbBuffer = 64;
    }
    HRESULT DeliverUnit(int &size) override
    {
        ComPtr<IMediaSample> sample;
        if (const HRESULT hr = GetDeliveryBuffer(&sample); FAILED(hr))
            return hr;
        sample->SetActualDataLength(size);
        return Deliver(sample.Get());
    }
};

class TSource final : public TBaseFilter {
public:
    explicit TSource(std::size_t capacity) : TBaseFilter(CLSID_QueuedTestSource), Out(new TSourcePin(this, capacity))
    {
        AddPin(Out);
    }
    TSourcePin *Out; // owned by the filter's pin list
};

class TSink;

class TSinkPin final : public TInputPin {
public:
    TSinkPin(TBaseFilter *filter, TSink *owner) : TInputPin(filter, u"In"), FOwner(owner) {}

protected:
    HRESULT CheckMediaType(const TMediaType &type) override { return type.MatchesPartial(kType) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT OnReceive(IMediaSample *sample) override;
    HRESULT OnEndOfStream() override;
    void OnBeginFlush() override;

private:
    TSink *FOwner;
};

class TSink final : public TBaseFilter {
public:
    TSink() : TBaseFilter(CLSID_QueuedTestSink), In(new TSinkPin(this, this)) { AddPin(In); }
    TSinkPin *In;

    // What arrived: sample sizes, -1 for the end of the stream.
    std::vector<int> Arrived() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        return FArrived;
    }
    bool WaitFor(std::size_t count) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        return FChanged.wait_for(lock, 5s, [&]() REQUIRES(FLock) { return FArrived.size() >= count; });
    }
    // While held, a sample waits in the sink until a flush (as a paused renderer holds one).
    void Hold(bool hold) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FHold = hold;
        FChanged.notify_all();
    }
    HRESULT Take(IMediaSample *sample) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FArrived.push_back(sample->GetActualDataLength());
        FChanged.notify_all();
        FChanged.wait(lock, [&]() REQUIRES(FLock) { return !FHold || FFlushing; });
        return FFlushing ? S_FALSE : S_OK;
    }
    void Ended() EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FArrived.push_back(-1);
        FChanged.notify_all();
    }
    void Flushing(bool on) EXCLUDES(FLock)
    {
        TLockGuard lock(FLock);
        FFlushing = on;
        FChanged.notify_all();
    }

private:
    TMutex FLock;
    TCondition FChanged;
    std::vector<int> FArrived GUARDED_BY(FLock);
    bool FHold GUARDED_BY(FLock) = false;
    bool FFlushing GUARDED_BY(FLock) = false;
};

HRESULT TSinkPin::OnReceive(IMediaSample *sample) { return FOwner->Take(sample); }
HRESULT TSinkPin::OnEndOfStream()
{
    FOwner->Ended();
    return S_OK;
}
void TSinkPin::OnBeginFlush() { FOwner->Flushing(true); }

struct QueuedOutputPinTest : ::testing::Test {
    void Connect(std::size_t capacity)
    {
        source = MakeComObject<TSource>(capacity);
        ASSERT_EQ(source->Out->Connect(sink->In, nullptr), S_OK);
        ASSERT_EQ(sink->Pause(), S_OK);
        ASSERT_EQ(source->Pause(), S_OK);
    }
    void TearDown() override
    {
        if (!source)
            return;
        sink->Hold(false);
        source->Out->StopDelivery(true);
        source->Stop();
        sink->Stop();
        source->Out->Disconnect();
        sink->In->Disconnect();
    }
    ComPtr<TSource> source;
    ComPtr<TSink> sink = MakeComObject<TSink>();
};

TEST_F(QueuedOutputPinTest, UnitsGoOutInOrderWithTheEndOfTheStreamBehindThem)
{
    Connect(8);
    source->Out->StartDelivery();
    EXPECT_TRUE(source->Out->Push(3));
    source->Out->Add(5);
    EXPECT_TRUE(source->Out->PushEndOfStream());
    EXPECT_TRUE(source->Out->Push(7)); // after the end: dropped until the next start
    ASSERT_TRUE(sink->WaitFor(3));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sink->Arrived(), (std::vector<int>{3, 5, -1}));
}

TEST_F(QueuedOutputPinTest, AFullQueueHoldsThePushAndAnAbortFreesIt)
{
    Connect(1);
    // Not delivering yet: the queue fills and the next push waits.
    EXPECT_TRUE(source->Out->Push(1));
    EXPECT_TRUE(source->Out->Full());
    auto pushed = std::async(std::launch::async, [&] { return source->Out->Push(2); });
    EXPECT_EQ(pushed.wait_for(50ms), std::future_status::timeout);
    source->Out->AbortDelivery();
    EXPECT_FALSE(pushed.get());
    EXPECT_FALSE(source->Out->Push(3)); // refused until the next start
    EXPECT_TRUE(source->Out->Empty());

    // Started, the queue takes units again and delivery makes room for a waiting push.
    sink->Hold(true);
    source->Out->StartDelivery();
    EXPECT_TRUE(source->Out->Push(4));
    ASSERT_TRUE(sink->WaitFor(1)); // 4 is held in the sink
    EXPECT_TRUE(source->Out->Push(5));
    auto waiting = std::async(std::launch::async, [&] { return source->Out->Push(6); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    sink->Hold(false);
    EXPECT_TRUE(waiting.get());
    ASSERT_TRUE(sink->WaitFor(3));
    EXPECT_EQ(sink->Arrived(), (std::vector<int>{4, 5, 6}));
}

TEST_F(QueuedOutputPinTest, AStopWithFlushFreesADeliveryTheSinkHolds)
{
    Connect(4);
    sink->Hold(true);
    source->Out->StartDelivery();
    source->Out->Add(9);
    ASSERT_TRUE(sink->WaitFor(1));
    auto stopped = std::async(std::launch::async, [&] { source->Out->StopDelivery(true); });
    ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(source->Out->Delivering());
}

} // namespace
