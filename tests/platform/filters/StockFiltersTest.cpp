// The file source's stream types and pull reads, and the Sample Grabber's interface.
#include "GrabGraph.h"
#include "MediaFixtures.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/Memory.h"
#include "dshow/BaseFilter.h"
#include "dshow/Events.h"
#include "dshow/Uuids.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>

namespace {

class StockFiltersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(fixtures::Folder().isEmpty()); }
    com::TComInitializer FCom;
};

ComPtr<IPin> OutputOf(IBaseFilter *filter)
{
    ComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    ComPtr<IPin> pin;
    return pins->Next(1, &pin, nullptr) == S_OK ? pin : nullptr;
}

TEST_F(StockFiltersTest, FileSourceNamesTheContainerByItsContent)
{
    struct TCase {
        const char *File;
        GUID Subtype;
    };
    const TCase cases[] = {
        {"mpeg2.mpg", MEDIASUBTYPE_MPEG2_PROGRAM}, {"mpeg2.ts", MEDIASUBTYPE_MPEG2_TRANSPORT},
        {"mpeg1.mpg", MEDIASUBTYPE_MPEG1System},   {"mjpeg.avi", MEDIASUBTYPE_Avi},
        {"h264.mp4", MEDIASUBTYPE_MP4},            {"wmv2.wmv", MEDIASUBTYPE_ASF},
        {"flv1.flv", MEDIASUBTYPE_FLV},            {"h264.mkv", MEDIASUBTYPE_Matroska},
        {"pal.dv", MEDIASUBTYPE_dv25},             {"empty.mpg", GUID_NULL},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        ComPtr<IBaseFilter> source;
        ASSERT_EQ(CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source)), S_OK);
        ComPtr<IFileSourceFilter> load = source.As<IFileSourceFilter>();
        EXPECT_EQ(OutputOf(source.Get()), nullptr); // no pin before a file is loaded
        const std::u16string path = fixtures::Path(c.File).toStdU16String();
        ASSERT_EQ(load->Load(path.c_str(), nullptr), S_OK);
        EXPECT_EQ(load->Load(path.c_str(), nullptr), E_UNEXPECTED);
        ComPtr<IPin> pin = OutputOf(source.Get());
        ASSERT_NE(pin, nullptr);
        ComPtr<IEnumMediaTypes> types;
        ASSERT_EQ(pin->EnumMediaTypes(&types), S_OK);
        AM_MEDIA_TYPE *type = nullptr;
        ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
        EXPECT_EQ(type->majortype, MEDIATYPE_Stream);
        EXPECT_EQ(type->subtype, c.Subtype);
        DeleteMediaType(type);
        EXPECT_EQ(types->Next(1, &type, nullptr), S_FALSE);

        LPWSTR name = nullptr;
        ASSERT_EQ(load->GetCurFile(&name, nullptr), S_OK);
        EXPECT_EQ(std::u16string(name), path);
        CoTaskMemFree(name);
    }
}

TEST_F(StockFiltersTest, PullPinReadsBytesAndReportsShortReads)
{
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source)), S_OK);
    const QString file = fixtures::Path("flv1.flv");
    ASSERT_EQ(source.As<IFileSourceFilter>()->Load(file.toStdU16String().c_str(), nullptr), S_OK);
    ComPtr<IAsyncReader> reader;
    ASSERT_EQ(OutputOf(source.Get()).As(&reader), S_OK);
    LONGLONG total = 0, available = 0;
    ASSERT_EQ(reader->Length(&total, &available), S_OK);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(total, bytes.size());
    BYTE head[16];
    ASSERT_EQ(reader->SyncRead(0, 16, head), S_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(head), 16), bytes.left(16));
    BYTE tail[64];
    EXPECT_EQ(reader->SyncRead(total - 10, 64, tail), S_FALSE);
    EXPECT_EQ(reader->SyncRead(-1, 4, tail), E_INVALIDARG);
}

class TCallbackCounter final : public TComObject<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample *sample) override
    {
        ++Samples;
        LastLength = sample->GetActualDataLength();
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE *, LONG length) override
    {
        ++Buffers;
        LastLength = length;
        return S_OK;
    }
    std::atomic<int> Samples{0}, Buffers{0};
    std::atomic<LONG> LastLength{0};
};

TEST_F(StockFiltersTest, SampleGrabberBuffersAndCallsBack)
{
    ComPtr<IBaseFilter> unconnected;
    ASSERT_EQ(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&unconnected)), S_OK);
    ComPtr<ISampleGrabber> idle = unconnected.As<ISampleGrabber>();
    AM_MEDIA_TYPE type{};
    EXPECT_EQ(idle->GetConnectedMediaType(&type), VFW_E_NOT_CONNECTED);
    LONG size = 0;
    EXPECT_EQ(idle->GetCurrentBuffer(&size, nullptr), E_INVALIDARG); // not buffering
    idle->SetBufferSamples(TRUE);
    EXPECT_EQ(idle->GetCurrentBuffer(&size, nullptr), VFW_E_WRONG_STATE); // nothing seen yet
    EXPECT_EQ(idle->SetCallback(nullptr, 2), E_INVALIDARG);

    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("flv1.flv")), S_OK);
    ASSERT_EQ(graph.SampleGrabber->GetConnectedMediaType(&type), S_OK);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_RGB32);
    EXPECT_EQ(type.formattype, FORMAT_VideoInfo);
    ASSERT_GE(type.cbFormat, sizeof(VIDEOINFOHEADER));
    const BITMAPINFOHEADER &header = reinterpret_cast<VIDEOINFOHEADER *>(type.pbFormat)->bmiHeader;
    EXPECT_EQ(header.biWidth, 320);
    EXPECT_EQ(header.biHeight, 240);
    EXPECT_EQ(header.biBitCount, 32);
    FreeMediaType(type);

    auto counter = MakeComObject<TCallbackCounter>();
    for (LONG which : {0L, 1L}) {
        SCOPED_TRACE(which);
        counter->Samples = counter->Buffers = 0;
        ASSERT_EQ(graph.SampleGrabber->SetCallback(counter.Get(), which), S_OK);
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(graph.GrabAt(100, pixels));
        EXPECT_EQ(which == 0 ? counter->Samples.load() : counter->Buffers.load(), 1); // the held frame only
        EXPECT_EQ(which == 0 ? counter->Buffers.load() : counter->Samples.load(), 0);
        EXPECT_EQ(counter->LastLength.load(), 320 * 240 * 4);
        LONG small = 100;
        EXPECT_EQ(graph.SampleGrabber->GetCurrentBuffer(&small, reinterpret_cast<LONG *>(pixels.data())), E_OUTOFMEMORY);
        graph.Control->Stop();
    }
    graph.SampleGrabber->SetCallback(nullptr, 0);
}

TEST_F(StockFiltersTest, OneShotGrabberEndsTheStreamAfterOneSample)
{
    TGrabGraph graph;
    ASSERT_EQ(graph.Build(fixtures::Path("wmv2.wmv")), S_OK);
    auto counter = MakeComObject<TCallbackCounter>();
    graph.SampleGrabber->SetCallback(counter.Get(), 1);
    ASSERT_EQ(graph.SampleGrabber->SetOneShot(TRUE), S_OK);
    ComPtr<IMediaEventEx> events;
    graph.Graph.As(&events);
    ASSERT_EQ(graph.Control->Run(), S_OK);
    LONG code = 0;
    EXPECT_EQ(events->WaitForCompletion(10000, &code), S_OK); // long before the 12 s are played
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(counter->Buffers.load(), 1);
    graph.Control->Stop();
    graph.SampleGrabber->SetCallback(nullptr, 0);
}

} // namespace
