// The outside filter stand-ins in real graphs: file source → outside splitter → outside
// decoder → Sample Grabber (RGB32) → Null Renderer, on recordings made by
// make_outside_fixtures.sh, with the settings doing their job.
#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/ConfigInterfaces.h"
#include "dshow/Events.h"
#include "dshow/MediaType.h"
#include "dshow/Uuids.h"
#include "filters/StockFilters.h"
#include "outside/IndexServer.h"
#include "outside/Installation.h"
#include "outside/MlmixFormat.h"
#include "outside/OutsideClasses.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>

namespace {

QTemporaryDir *Fixtures = nullptr;

QString Fixture(const char *name) { return Fixtures->filePath(QString::fromLatin1(name)); }

// Picture types of the first video stream as FFmpeg's own probe reports them.
std::map<char, int> PictureTypes(const QString &file) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pict_type", "-of",
                            "csv=p=0", file});
    probe.waitForFinished(60000);
    std::map<char, int> counts;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n'))
        if (!line.isEmpty() && QByteArray("IPB").contains(line[0])) ++counts[line[0]];
    return counts;
}

ComPtr<IBaseFilter> Create(const CLSID &clsid) {
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)), S_OK);
    return filter;
}

// The first pin of a direction, or the first output carrying `major`.
ComPtr<IPin> PinOf(IBaseFilter *filter, PIN_DIRECTION direction, const GUID &major = GUID_NULL) {
    ComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    ComPtr<IPin> pin;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        pin->QueryDirection(&d);
        if (d != direction) continue;
        if (major == GUID_NULL) return pin;
        ComPtr<IEnumMediaTypes> types;
        pin->EnumMediaTypes(&types);
        AM_MEDIA_TYPE *type = nullptr;
        while (types->Next(1, &type, nullptr) == S_OK) {
            const bool match = type->majortype == major;
            DeleteMediaType(type);
            if (match) return pin;
        }
    }
    return nullptr;
}

class TCounter : public TComObject<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample *) override {
        ++Count;
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE *, LONG) override { return S_OK; }
    std::atomic<int> Count{0};
};

class OutsideFiltersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Fixtures = new QTemporaryDir;
        const int rc = QProcess::execute(PVR_OUTSIDE_FIXTURE_SCRIPT, {Fixtures->path()});
        ASSERT_EQ(rc, 0) << "fixture script failed";
    }
    static void TearDownTestSuite() {
        delete Fixtures;
        Fixtures = nullptr;
    }
    void TearDown() override {
        if (FControl) FControl->Stop();
    }

    // Source → demux → decoder → grabber wanting RGB32 → null renderer.
    void Build(const char *file, const ComPtr<IBaseFilter> &demux, const ComPtr<IBaseFilter> &decoder) {
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FGraph)), S_OK);
        FGraph.As(&FControl);
        const ComPtr<IBaseFilter> source = Create(CLSID_FileSourceFilter);
        ComPtr<IFileSourceFilter> load;
        ASSERT_EQ(source.As(&load), S_OK);
        ASSERT_EQ(load->Load(Fixture(file).toStdU16String().c_str(), nullptr), S_OK);
        FGrabber = Create(CLSID_SampleGrabber);
        FGrabber.As(&FSampleGrabber);
        AM_MEDIA_TYPE wanted{};
        wanted.majortype = MEDIATYPE_Video;
        wanted.subtype = MEDIASUBTYPE_RGB32;
        FSampleGrabber->SetMediaType(&wanted);
        FSampleGrabber->SetBufferSamples(TRUE);
        const ComPtr<IBaseFilter> renderer = Create(CLSID_NullRenderer);
        for (const auto &[filter, name] : {std::pair{source, u"Source"}, {demux, u"Demux"}, {decoder, u"Video Decoder"},
                                           {FGrabber, u"Grabber"}, {renderer, u"Renderer"}})
            ASSERT_EQ(FGraph->AddFilter(filter.Get(), name), S_OK);
        ASSERT_EQ(FGraph->Connect(PinOf(source.Get(), PINDIR_OUTPUT).Get(), PinOf(demux.Get(), PINDIR_INPUT).Get()), S_OK);
        const ComPtr<IPin> video = PinOf(demux.Get(), PINDIR_OUTPUT, MEDIATYPE_Video);
        ASSERT_TRUE(video);
        ASSERT_EQ(FGraph->Connect(video.Get(), PinOf(decoder.Get(), PINDIR_INPUT).Get()), S_OK);
        ASSERT_EQ(FGraph->Connect(PinOf(decoder.Get(), PINDIR_OUTPUT).Get(), PinOf(FGrabber.Get(), PINDIR_INPUT).Get()),
                  S_OK);
        ASSERT_EQ(FGraph->Render(PinOf(FGrabber.Get(), PINDIR_OUTPUT).Get()), S_OK);
    }

    // Plays the whole recording as fast as the graph can and counts the pictures.
    int CountPictures() {
        const ComPtr<TCounter> counter = MakeComObject<TCounter>();
        FSampleGrabber->SetCallback(counter.Get(), 0);
        // Presented many times faster than real time: only the count matters here.
        ComPtr<IMediaSeeking> seeking;
        FGraph.As(&seeking);
        EXPECT_EQ(seeking->SetRate(40.0), S_OK);
        EXPECT_TRUE(SUCCEEDED(FControl->Run()));
        ComPtr<IMediaEvent> events;
        FGraph.As(&events);
        LONG code = 0;
        EXPECT_EQ(events->WaitForCompletion(60000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        FControl->Stop();
        FSampleGrabber->SetCallback(nullptr, 0);
        return counter->Count;
    }

    std::pair<LONG, LONG> FrameSize() {
        AM_MEDIA_TYPE type{};
        EXPECT_EQ(FSampleGrabber->GetConnectedMediaType(&type), S_OK);
        const TMediaType owned(type);
        FreeMediaType(type);
        const BITMAPINFOHEADER *header = owned.BitmapHeader();
        return header ? std::pair{header->biWidth, std::abs(header->biHeight)} : std::pair{0, 0};
    }

    // The picture at `time` (100 ns units), paused, as bottom-up BGRA rows.
    std::vector<std::uint8_t> GrabAt(LONGLONG time) {
        ComPtr<IMediaSeeking> seeking;
        FGraph.As(&seeking);
        EXPECT_EQ(seeking->SetPositions(&time, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        EXPECT_TRUE(SUCCEEDED(FControl->Pause()));
        OAFilterState state = 0;
        EXPECT_EQ(FControl->GetState(10000, &state), S_OK);
        LONG size = 0;
        EXPECT_EQ(FSampleGrabber->GetCurrentBuffer(&size, nullptr), S_OK);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max<LONG>(size, 0)));
        EXPECT_EQ(FSampleGrabber->GetCurrentBuffer(&size, reinterpret_cast<LONG *>(pixels.data())), S_OK);
        FControl->Stop();
        return pixels;
    }

    // The first picture, paused: mean difference between neighbouring lines' green bytes.
    double LineContrast() {
        EXPECT_TRUE(SUCCEEDED(FControl->Pause()));
        OAFilterState state = 0;
        EXPECT_EQ(FControl->GetState(10000, &state), S_OK);
        LONG size = 0;
        EXPECT_EQ(FSampleGrabber->GetCurrentBuffer(&size, nullptr), S_OK);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size));
        EXPECT_EQ(FSampleGrabber->GetCurrentBuffer(&size, reinterpret_cast<LONG *>(pixels.data())), S_OK);
        const auto [width, height] = FrameSize();
        double sum = 0;
        int n = 0;
        for (LONG y = 8; y + 1 < height - 8; ++y)
            for (LONG x = 8; x < width - 8; ++x, ++n)
                sum += std::abs(int(pixels[std::size_t((y * width + x) * 4 + 1)]) -
                                int(pixels[std::size_t(((y + 1) * width + x) * 4 + 1)]));
        return n ? sum / n : 0;
    }

    com::TComInitializer FCom{COINIT_MULTITHREADED};
    ComPtr<IGraphBuilder> FGraph;
    ComPtr<IMediaControl> FControl;
    ComPtr<IBaseFilter> FGrabber;
    ComPtr<ISampleGrabber> FSampleGrabber;
};

void Apply(const ComPtr<IBaseFilter> &moonlight, const GUID &parameter, ULONG value) {
    ComPtr<IMoonlightConfig> config;
    ASSERT_EQ(moonlight.As(&config), S_OK);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = value;
    ASSERT_EQ(config->SetValue(&parameter, &v), S_OK);
    VARIANT reason;
    VariantInit(&reason);
    ASSERT_EQ(config->ValidateAndApply(&reason), S_OK);
}

TEST_F(OutsideFiltersTest, DecodingQualityChoosesThePictureTypes) {
    const std::map<char, int> types = PictureTypes(Fixture("gop.mpg"));
    ASSERT_GT(types.at('B'), 0);
    const struct {
        ULONG Quality;
        int Expected;
    } cases[] = {
        {0, types.at('I') + types.at('P') + types.at('B')},
        {1, types.at('I')},
        {3, types.at('I') + types.at('P')},
        {7, types.at('I') + types.at('P') + types.at('B')},
    };
    for (const auto &c : cases) {
        const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
        Apply(decoder, GUID_M2VD_QUALITY, c.Quality);
        Build("gop.mpg", Create(CLSID_MPEG2Dmx), decoder);
        EXPECT_EQ(CountPictures(), c.Expected) << "quality " << c.Quality;
    }
}

TEST_F(OutsideFiltersTest, HalfResolutionHalvesThePicture) {
    const ComPtr<IBaseFilter> moonlight = Create(CLSID_MpegVideoDecoder);
    Apply(moonlight, GUID_M2VD_RESOLUTION, 3);
    Build("gop.mpg", Create(CLSID_MPEG2Dmx), moonlight);
    EXPECT_EQ(FrameSize(), (std::pair<LONG, LONG>{160, 120}));

    // Once the output is agreed the size stays; the refusal says why.
    ComPtr<IMoonlightConfig> config;
    moonlight.As(&config);
    VARIANT full;
    VariantInit(&full);
    full.vt = VT_UI4;
    config->SetValue(&GUID_M2VD_RESOLUTION, &full);
    VARIANT reason;
    VariantInit(&reason);
    EXPECT_TRUE(FAILED(config->ValidateAndApply(&reason)));
    ASSERT_EQ(reason.vt, VT_BSTR);
    EXPECT_EQ(QStringFromBSTR(reason.bstrVal), "Resolution cannot change while the decoder's output is connected");
    VariantClear(&reason);

    const ComPtr<IBaseFilter> elecard = Create(CLSID_IEM2VD);
    ComPtr<IModuleConfig> module;
    elecard.As(&module);
    VARIANT half;
    VariantInit(&half);
    half.vt = VT_UI4;
    half.ulVal = 3;
    ASSERT_EQ(module->SetValue(&EM2VD_Resolution, &half), S_OK);
    FControl = nullptr;
    Build("gop.mpg", Create(CLSID_IEMPGDMX), elecard);
    EXPECT_EQ(FrameSize(), (std::pair<LONG, LONG>{160, 120}));
}

TEST_F(OutsideFiltersTest, DeinterlacingBlendsTheFields) {
    Build("lines.mpg", Create(CLSID_MPEG2Dmx), Create(CLSID_MpegVideoDecoder));
    const double combed = LineContrast();
    EXPECT_GT(combed, 100);

    FControl->Stop();
    const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
    Apply(decoder, GUID_M2VD_DEINTERLACE_MODE, 1);
    Build("lines.mpg", Create(CLSID_MPEG2Dmx), decoder);
    EXPECT_LT(LineContrast(), combed / 10);
}

TEST_F(OutsideFiltersTest, EverySplitterAndDecoderStandInPlaysARecording) {
    for (const CLSID &demux : {CLSID_MPEG2Dmx, CLSID_IEMPGDMX, CLSID_mp2Split, CLSID_MPEG2Demultiplexer})
        for (const CLSID &decoder : {CLSID_MpegVideoDecoder, CLSID_IEM2VD, CLSID_DScaleVideoDec, CLSID_ffdshowVideo}) {
            Build("gop.mpg", Create(demux), Create(decoder));
            EXPECT_EQ(FrameSize(), (std::pair<LONG, LONG>{320, 240}));
            EXPECT_EQ(CountPictures(), 100) << qPrintable(GUIDToString(demux)) << qPrintable(GUIDToString(decoder));
        }
}

// Index 0 of an index file, as the index server reads it.
ComPtr<IMediaIndex> OpenIndex(const QString &file) {
    ComPtr<IMIxReader> reader;
    EXPECT_EQ(CoCreateInstance(CLASS_MIxReader, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&reader)), S_OK);
    BSTR name = SysAllocQString(file);
    EXPECT_EQ(reader->Set_IndexFileName(name), S_OK);
    SysFreeString(name);
    ComPtr<IMediaIndex> index;
    EXPECT_EQ(reader->Get_Index(0, &index), S_OK);
    return index;
}

TEST_F(OutsideFiltersTest, AttachedIndexDrivesSeeking) {
    const QString indexFile = Fixtures->filePath("gop.mlmix");
    ASSERT_EQ(QProcess::execute(MLMIX_INDEX_TOOL, {Fixture("gop.mpg"), indexFile}), 0);
    constexpr LONGLONG kTarget = 20000000; // 2 s: frame 50, inside a group of pictures
    // Each grab is made in a graph of its own, from the stopped state.
    const auto grab = [&](const ComPtr<IBaseFilter> &demux) {
        Build("gop.mpg", demux, Create(CLSID_MpegVideoDecoder));
        return GrabAt(kTarget);
    };
    const auto demuxWith = [&](const QString &file) {
        const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
        ComPtr<IIndexConfig> config;
        EXPECT_EQ(demux.As(&config), S_OK);
        EXPECT_EQ(config->UseIndex(OpenIndex(file).Get()), S_OK);
        return demux;
    };

    // By time stamps, and through the index: the same frame.
    const std::vector<std::uint8_t> byTime = grab(Create(CLSID_MPEG2Dmx));
    ASSERT_FALSE(byTime.empty());
    EXPECT_EQ(grab(demuxWith(indexFile)), byTime);

    // An index whose offsets all point at the group that starts at 3 s is followed there.
    mlmix::TFile file;
    ASSERT_EQ(mlmix::Load(indexFile, file), S_OK);
    std::int64_t later = -1;
    for (const mlmix::TEntry &e : file.Indexes[0].Entries)
        if (e.PictureType == 'I' && e.Time >= 30000000 && later < 0) later = e.Offset;
    ASSERT_GT(later, 0);
    for (mlmix::TEntry &e : file.Indexes[0].Entries) e.Offset = later;
    const QString misleading = Fixtures->filePath("misleading.mlmix");
    ASSERT_EQ(mlmix::Save(misleading, file), S_OK);
    EXPECT_NE(grab(demuxWith(misleading)), byTime);

    // Dropping the index goes back to the default method.
    const ComPtr<IBaseFilter> dropped = demuxWith(misleading);
    ComPtr<IIndexConfig> config;
    ASSERT_EQ(dropped.As(&config), S_OK);
    ASSERT_EQ(config->UseIndex(nullptr), S_OK);
    EXPECT_EQ(grab(dropped), byTime);
}

TEST_F(OutsideFiltersTest, AnIndexThatContradictsItsRecordingIsNotFollowed) {
    const QString indexFile = Fixtures->filePath("gop.mlmix");
    ASSERT_EQ(QProcess::execute(MLMIX_INDEX_TOOL, {Fixture("gop.mpg"), indexFile}), 0);
    constexpr LONGLONG kTarget = 20000000;
    const std::int64_t recordingSize = QFileInfo(Fixture("gop.mpg")).size();
    using TEntries = std::vector<mlmix::TEntry>;
    const struct {
        const char *name;
        std::function<void(TEntries &)> damage;
    } cases[] = {
        {"times all 0", [](TEntries &es) { for (auto &e : es) e.Time = 0; }},
        {"times reversed",
         [](TEntries &es) {
             for (std::size_t i = 0; i < es.size() / 2; ++i) std::swap(es[i].Time, es[es.size() - 1 - i].Time);
         }},
        {"entries shuffled", [](TEntries &es) { std::shuffle(es.begin(), es.end(), std::mt19937(7)); }},
        {"offsets past the end", [&](TEntries &es) { for (auto &e : es) e.Offset += recordingSize; }},
    };
    // Moonlight seeks by index once given one; Elecard whenever it holds one.
    for (const CLSID &demuxClass : {CLSID_MPEG2Dmx, CLSID_IEMPGDMX}) {
        Build("gop.mpg", Create(demuxClass), Create(CLSID_MpegVideoDecoder));
        const std::vector<std::uint8_t> byTime = GrabAt(kTarget);
        ASSERT_FALSE(byTime.empty());
        for (const auto &c : cases) {
            mlmix::TFile file;
            ASSERT_EQ(mlmix::Load(indexFile, file), S_OK);
            c.damage(file.Indexes[0].Entries);
            const QString damaged = Fixtures->filePath("damaged.mlmix");
            ASSERT_EQ(mlmix::Save(damaged, file), S_OK);
            const ComPtr<IBaseFilter> demux = Create(demuxClass);
            ComPtr<IIndexConfig> config;
            ASSERT_EQ(demux.As(&config), S_OK);
            ASSERT_EQ(config->UseIndex(OpenIndex(damaged).Get()), S_OK);
            Build("gop.mpg", demux, Create(CLSID_MpegVideoDecoder));
            EXPECT_EQ(GrabAt(kTarget), byTime) << c.name;
        }
    }
}

TEST_F(OutsideFiltersTest, EverySeekMethodLandsOnTheRequestedFrame) {
    constexpr LONGLONG kTarget = 30400000; // frame 76
    const auto grab = [&](const ComPtr<IBaseFilter> &demux) {
        Build("gop.mpg", demux, Create(CLSID_MpegVideoDecoder));
        return GrabAt(kTarget);
    };
    const std::vector<std::uint8_t> byTime = grab(Create(CLSID_MPEG2Dmx));
    ASSERT_FALSE(byTime.empty());
    // Moonlight: impossible (read from the start), by bit rate, by time stamps.
    for (LONG method : {0, 1, 2}) {
        const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
        ComPtr<ISeekProps> seek;
        ASSERT_EQ(demux.As(&seek), S_OK);
        ASSERT_EQ(seek->UseSeekMethod(method), S_OK);
        EXPECT_EQ(grab(demux), byTime) << "seek method " << method;
    }
    // Korvel: its own index, bit rate, no seeking.
    for (LONG mode : {0, 2, 3}) {
        const ComPtr<IBaseFilter> demux = Create(CLSID_mp2Split);
        ComPtr<IMpegSplitter> splitter;
        ASSERT_EQ(demux.As(&splitter), S_OK);
        ASSERT_EQ(splitter->SetIndexMode(mode), S_OK);
        EXPECT_EQ(grab(demux), byTime) << "index mode " << mode;
    }
}

// The format blocks the decoder's output offers, in order; the one with the picture
// aspect must state `aspect`.
std::vector<GUID> OutputFormats(const ComPtr<IBaseFilter> &decoder, std::pair<DWORD, DWORD> aspect = {4, 3}) {
    std::vector<GUID> formats;
    ComPtr<IEnumMediaTypes> types;
    PinOf(decoder.Get(), PINDIR_OUTPUT)->EnumMediaTypes(&types);
    AM_MEDIA_TYPE *type = nullptr;
    while (types->Next(1, &type, nullptr) == S_OK) {
        formats.push_back(type->formattype);
        if (type->formattype == FORMAT_VideoInfo2) {
            const auto *info = reinterpret_cast<const VIDEOINFOHEADER2 *>(type->pbFormat);
            EXPECT_EQ(info->dwPictAspectRatioX, aspect.first);
            EXPECT_EQ(info->dwPictAspectRatioY, aspect.second);
        }
        DeleteMediaType(type);
    }
    return formats;
}

TEST_F(OutsideFiltersTest, VideoInfoSettingChoosesTheFormatBlocks) {
    const ComPtr<IBaseFilter> plain = Create(CLSID_MpegVideoDecoder);
    Apply(plain, GUID_M2VD_VIDEO_INFO, 1);
    Build("gop.mpg", Create(CLSID_MPEG2Dmx), plain);
    EXPECT_EQ(OutputFormats(plain), std::vector<GUID>{FORMAT_VideoInfo});

    // By default the header with the picture aspect comes first; the colour converter
    // takes the plain one.
    const ComPtr<IBaseFilter> decoder = Create(CLSID_MpegVideoDecoder);
    Build("gop.mpg", Create(CLSID_MPEG2Dmx), decoder);
    EXPECT_EQ(OutputFormats(decoder), (std::vector<GUID>{FORMAT_VideoInfo2, FORMAT_VideoInfo}));
    EXPECT_EQ(FrameSize(), (std::pair<LONG, LONG>{320, 240}));

    // Non-square pixels: the aspect is the display shape, not the stored size's.
    const ComPtr<IBaseFilter> wide = Create(CLSID_MpegVideoDecoder);
    Build("wide.mpg", Create(CLSID_MPEG2Dmx), wide);
    EXPECT_EQ(OutputFormats(wide, {16, 9}), (std::vector<GUID>{FORMAT_VideoInfo2, FORMAT_VideoInfo}));
}

TEST_F(OutsideFiltersTest, MoonlightDemuxSeeksOnTheFilterUntilTurnedOff) {
    const ComPtr<IBaseFilter> demux = Create(CLSID_MPEG2Dmx);
    Build("gop.mpg", demux, Create(CLSID_MpegVideoDecoder));
    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(demux.As(&seeking), S_OK);
    LONGLONG duration = 0;
    EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_NEAR(double(duration), 4e7, 1e6); // 4 s

    ComPtr<IMoonlightConfig> config;
    ASSERT_EQ(demux.As(&config), S_OK);
    VARIANT off;
    VariantInit(&off);
    off.vt = VT_NULL;
    ASSERT_EQ(config->SetValue(&ML_MPEG2DMX_SEEKONFILTER_SUPPORT, &off), S_OK);
    VARIANT reason;
    VariantInit(&reason);
    ASSERT_EQ(config->ValidateAndApply(&reason), S_OK);
    EXPECT_EQ(demux.As(&seeking), E_NOINTERFACE);
    EXPECT_TRUE(PinOf(demux.Get(), PINDIR_OUTPUT, MEDIATYPE_Video).As<IMediaSeeking>());
}

TEST(OutsideInstallationTest, RemovedFamilyCannotBeCreated) {
    com::TComInitializer com;
    ComPtr<IBaseFilter> filter;
    {
        const outside::TScopedUninstall removed(outside::TFamily::Elecard);
        EXPECT_FALSE(outside::IsFamilyInstalled(outside::TFamily::Elecard));
        EXPECT_EQ(CoCreateInstance(CLSID_IEM2VD, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)),
                  REGDB_E_CLASSNOTREG);
        EXPECT_TRUE(outside::IsFamilyInstalled(outside::TFamily::Moonlight));
    }
    EXPECT_TRUE(outside::IsFamilyInstalled(outside::TFamily::Elecard));
    EXPECT_EQ(CoCreateInstance(CLSID_IEM2VD, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)), S_OK);
}

} // namespace
