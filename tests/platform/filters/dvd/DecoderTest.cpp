// The DVD decoders behind the navigator: decoded pictures with the menu's button highlight
// and the title's subpictures blended in, audio of each of the three DVD formats, and the
// registrations the decoder lists are made from.
#include "DvdFixtures.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/DeviceEnum.h"
#include "com/FilterRegistry.h"
#include "com/Moniker.h"
#include "dshow/Events.h"
#include "filters/StockFilters.h"
#include "filters/dvd/DvdAudioDecoder.h"
#include "filters/dvd/DvdVideoDecoder.h"
#include "filters/ffmpeg/AudioConverter.h"
#include "outside/OutsideClasses.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <atomic>

using namespace dvdfixtures;

namespace {

ComPtr<IPin> PinNamed(IBaseFilter *filter, const char16_t *name)
{
    ComPtr<IPin> pin;
    filter->FindPin(name, &pin);
    return pin;
}

ComPtr<IBaseFilter> Add(IGraphBuilder *graph, const CLSID &clsid, const char16_t *name)
{
    ComPtr<IBaseFilter> filter;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter))))
        return nullptr;
    graph->AddFilter(filter.Get(), name);
    return filter;
}

// Counts what reaches a Null Renderer.
class TCounter final : public TComObject<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample *sample) override
    {
        Bytes += sample->GetActualDataLength();
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE *, LONG) override { return S_OK; }
    std::atomic<long long> Bytes{0};
};

// navigator → DVD video decoder (video and subpicture) → grabber → Null Renderer;
// audio → DVD audio decoder → grabber → Null Renderer.
struct TDecodeGraph : TDvdGraph {
    ComPtr<IBaseFilter> Decoder, Grabber, AudioDecoder, AudioGrabber;
    ComPtr<ISampleGrabber> Pictures;
    ComPtr<TCounter> Audio = MakeComObject<TCounter>();

    HRESULT Build(const QString &volume)
    {
        if (!Create())
            return E_FAIL;
        const std::u16string path = volume.toStdU16String();
        HRESULT hr = Control->SetDVDDirectory(path.c_str());
        if (FAILED(hr))
            return hr;
        Decoder = Add(Graph.Get(), CLSID_DvdVideoDecoder, u"Video Decoder");
        Grabber = Add(Graph.Get(), CLSID_SampleGrabber, u"Grabber");
        AudioDecoder = Add(Graph.Get(), CLSID_DvdAudioDecoder, u"Audio Decoder");
        AudioGrabber = Add(Graph.Get(), CLSID_SampleGrabber, u"Audio Grabber");
        ComPtr<IBaseFilter> video = Add(Graph.Get(), CLSID_NullRenderer, u"Video Renderer");
        ComPtr<IBaseFilter> audio = Add(Graph.Get(), CLSID_NullRenderer, u"Audio Renderer");
        Pictures = Grabber.As<ISampleGrabber>();
        Pictures->SetBufferSamples(TRUE);
        AudioGrabber.As<ISampleGrabber>()->SetCallback(Audio.Get(), 0);
        const struct {
            IBaseFilter *From;
            const char16_t *Out;
            IBaseFilter *To;
            const char16_t *In;
        } links[] = {
            {Navigator.Get(), u"Video", Decoder.Get(), u"Input"},
            {Navigator.Get(), u"SubPicture", Decoder.Get(), u"SubPicture"},
            {Decoder.Get(), u"Output", Grabber.Get(), u"Input"},
            {Grabber.Get(), u"Output", video.Get(), u"In"},
            {Navigator.Get(), u"Audio", AudioDecoder.Get(), u"Input"},
            {AudioDecoder.Get(), u"Output", AudioGrabber.Get(), u"Input"},
            {AudioGrabber.Get(), u"Output", audio.Get(), u"In"},
        };
        for (const auto &l : links) {
            ComPtr<IPin> out = PinNamed(l.From, l.Out), in = PinNamed(l.To, l.In);
            if (!out || !in)
                return E_NOINTERFACE;
            if (FAILED(hr = Graph->ConnectDirect(out.Get(), in.Get(), nullptr)))
                return hr;
        }
        Control->SetOption(DVD_HMSF_TimeCodeEvents, TRUE);
        return Media->Run();
    }
    // Luma of the last picture at (x, y); -1 without one.
    int Luma(int x, int y)
    {
        LONG size = 0;
        if (Pictures->GetCurrentBuffer(&size, nullptr) != S_OK || size < 720 * 576)
            return -1;
        std::vector<LONG> buffer(static_cast<std::size_t>(size + 3) / 4);
        if (Pictures->GetCurrentBuffer(&size, buffer.data()) != S_OK)
            return -1;
        return reinterpret_cast<const std::uint8_t *>(buffer.data())[y * 720 + x];
    }
};

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Folder().isEmpty()); }
    com::TComInitializer FCom;
};

TEST_F(DecoderTest, TheSelectedButtonIsHighlightedInThePicture)
{
    TDecodeGraph g;
    ASSERT_EQ(g.Build(Path("DVD")), S_OK);
    ULONG buttons = 0, current = 0;
    ASSERT_TRUE(g.WaitUntil([&] { return g.Info->GetCurrentButton(&buttons, &current) == S_OK && buttons == 2; }));
    // Points on the top edges of the two button outlines, and one on the navy background.
    const auto first = [&] { return g.Luma(200, 101); };
    const auto second = [&] { return g.Luma(500, 101); };
    ASSERT_TRUE(g.WaitUntil([&] { return first() > 150; })) << first();
    EXPECT_LT(second(), 80);
    EXPECT_LT(g.Luma(360, 300), 80);
    ASSERT_EQ(g.Control->SelectRelativeButton(DVD_Relative_Right), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return second() > 150 && first() < 80; })) << first() << " " << second();
}

TEST_F(DecoderTest, SubpicturesShowWhenSwitchedOnInTheirStreamsPlace)
{
    TDecodeGraph g;
    ASSERT_EQ(g.Build(Path("DVD")), S_OK);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayTitle(2, DVD_CMD_FLAG_Flush, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return g.Domain() == DVD_DOMAIN_Title && g.Seconds() >= 2; }));
    // The English box (left) is white, the German one (right) green; both off at first.
    const auto english = [&] { return g.Luma(200, 440); };
    const auto german = [&] { return g.Luma(520, 440); };
    ULONG streams = 0, stream = 0;
    BOOL disabled = FALSE;
    ASSERT_EQ(g.Info->GetCurrentSubpicture(&streams, &stream, &disabled), S_OK);
    EXPECT_EQ(streams, 2u);
    const int before = english();
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->SetSubpictureState(TRUE, 0, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return english() > 200; })) << before << " " << english();
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->SelectSubpictureStream(1, 0, c); }), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] { return english() != -1 && english() < 200 && german() > 100; }, std::chrono::seconds(15)))
        << english() << " " << german();
    LCID lcid = 0;
    ASSERT_EQ(g.Info->GetSubpictureLanguage(1, &lcid), S_OK);
    EXPECT_EQ(lcid, 0x0407u);
}

TEST_F(DecoderTest, EachAudioFormatDecodes)
{
    TDecodeGraph g;
    ASSERT_EQ(g.Build(Path("DVD")), S_OK);
    ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->PlayTitle(2, DVD_CMD_FLAG_Flush, c); }), S_OK);
    for (ULONG stream : {0u, 1u, 2u}) { // AC-3, MPEG audio, LPCM
        SCOPED_TRACE(stream);
        ASSERT_EQ(WaitCommand([&](IDvdCmd **c) { return g.Control->SelectAudioStream(stream, DVD_CMD_FLAG_Flush, c); }), S_OK);
        const long long start = g.Audio->Bytes;
        // A second of 48 kHz 16-bit stereo is 192000 bytes.
        EXPECT_TRUE(g.WaitUntil([&] { return g.Audio->Bytes - start > 150000; })) << g.Audio->Bytes - start;
        LCID lcid = 0;
        ASSERT_EQ(g.Info->GetAudioLanguage(stream, &lcid), S_OK);
        const LCID languages[] = {0x0409, 0x0407, 0x040C}; // English, German, French
        EXPECT_EQ(lcid, languages[stream]);
    }
}

TEST_F(DecoderTest, DecoderListsFindTheDvdDecodersByExactType)
{
    ComPtr<IFilterMapper2> mapper;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mapper)), S_OK);
    struct TCase {
        GUID Subtype;
        CLSID Expected;
    };
    const TCase cases[] = {{MEDIASUBTYPE_MPEG2_VIDEO, CLSID_DvdVideoDecoder},
                           {MEDIASUBTYPE_MPEG2_VIDEO, CLSID_MpegVideoDecoder},
                           {MEDIASUBTYPE_MPEG2_VIDEO, CLSID_IEM2VD},
                           {MEDIASUBTYPE_DOLBY_AC3, CLSID_DvdAudioDecoder},
                           {MEDIASUBTYPE_MPEG2_AUDIO, CLSID_DvdAudioDecoder},
                           {MEDIASUBTYPE_DVD_LPCM_AUDIO, CLSID_DvdAudioDecoder}};
    for (const TCase &c : cases) {
        const GUID types[2] = {MEDIATYPE_DVD_ENCRYPTED_PACK, c.Subtype};
        ComPtr<IEnumMoniker> found;
        ASSERT_EQ(mapper->EnumMatchingFilters(&found, 0, TRUE, MERIT_DO_NOT_USE, TRUE, 1, types, nullptr, nullptr,
                                              FALSE, TRUE, 0, nullptr, nullptr, nullptr),
                  S_OK);
        bool listed = false;
        ComPtr<IMoniker> moniker;
        while (found->Next(1, &moniker, nullptr) == S_OK) {
            ComPtr<IPropertyBag> bag;
            moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag));
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_BSTR;
            OLECHAR expected[40];
            StringFromGUID2(c.Expected, expected, 40);
            if (bag && SUCCEEDED(bag->Read(u"CLSID", &value, nullptr)))
                listed |= QString::fromUtf16(value.bstrVal).compare(QString::fromUtf16(expected), Qt::CaseInsensitive) == 0;
            VariantClear(&value);
            moniker = nullptr;
        }
        EXPECT_TRUE(listed);
    }
}

TEST_F(DecoderTest, AudioKeepsTheConnectedLayoutWhenAStreamHasMoreChannels)
{
    // A 5.1 AC-3 track after a stereo one: the output stays the stereo PCM agreed on.
    ff::FramePtr frame = ff::MakeFrame();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 48000;
    frame->nb_samples = 1536;
    av_channel_layout_default(&frame->ch_layout, 6);
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < frame->nb_samples; ++i)
            reinterpret_cast<float *>(frame->extended_data[c])[i] = c == 0 ? 0.5f : 0.0f; // front left only
    ff::AudioConverter converter;
    std::vector<uint8_t> pcm;
    converter.SetTarget(48000, 2);
    ASSERT_TRUE(converter.ToS16(frame.get(), pcm));
    ASSERT_EQ(pcm.size(), std::size_t(1536) * 2 * 2);
    const auto *samples = reinterpret_cast<const int16_t *>(pcm.data());
    EXPECT_GT(samples[100 * 2], 4000); // left carries the front left
    EXPECT_EQ(samples[100 * 2 + 1], 0); // right stays silent
    converter.SetTarget(0, 0);
    pcm.clear();
    ASSERT_TRUE(converter.ToS16(frame.get(), pcm));
    EXPECT_EQ(pcm.size(), std::size_t(1536) * 6 * 2); // without a target the frame's own layout
}

TEST_F(DecoderTest, OutsideMpeg2DecodersTakeTheNavigatorsVideo)
{
    for (const CLSID &clsid : {CLSID_MpegVideoDecoder, CLSID_IEM2VD, CLSID_DScaleVideoDec, CLSID_ffdshowVideo}) {
        TDvdGraph g;
        ASSERT_TRUE(g.Create());
        const std::u16string path = Path("NOMENU").toStdU16String();
        ASSERT_EQ(g.Control->SetDVDDirectory(path.c_str()), S_OK);
        ComPtr<IBaseFilter> decoder = Add(g.Graph.Get(), clsid, u"Video Decoder");
        ComPtr<IBaseFilter> grabber = Add(g.Graph.Get(), CLSID_SampleGrabber, u"Grabber");
        ComPtr<IBaseFilter> renderer = Add(g.Graph.Get(), CLSID_NullRenderer, u"Renderer");
        ComPtr<TCounter> pictures = MakeComObject<TCounter>();
        grabber.As<ISampleGrabber>()->SetCallback(pictures.Get(), 0);
        ASSERT_EQ(g.Graph->ConnectDirect(PinNamed(g.Navigator.Get(), u"Video").Get(), PinNamed(decoder.Get(), u"Input").Get(), nullptr), S_OK);
        ASSERT_EQ(g.Graph->ConnectDirect(PinNamed(decoder.Get(), u"Output").Get(), PinNamed(grabber.Get(), u"Input").Get(), nullptr), S_OK);
        ASSERT_EQ(g.Graph->ConnectDirect(PinNamed(grabber.Get(), u"Output").Get(), PinNamed(renderer.Get(), u"In").Get(), nullptr), S_OK);
        ASSERT_EQ(g.Media->Run(), S_OK);
        EXPECT_TRUE(g.WaitUntil([&] { return pictures->Bytes > 720 * 576 * 10; }));
    }
}

} // namespace
