// The video renderers: registration and interfaces, playback into an offscreen window at
// the pictures' times, and what the mixer, letterbox, colour controls and alpha bitmap do
// to the pixels the window shows.
#include "MediaFixtures.h"
#include "PlaybackGraph.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/FilterRegistry.h"
#include "dshow/Uuids.h"
#include "dshow/VideoInterfaces.h"
#include "filters/render/Renderers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A background colour the test picture does not hold: red 1, green 130, blue 70.
constexpr COLORREF kBackground = 0x468201;

class VideoRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fixtures::Folder().isEmpty());
        FOwner = std::make_unique<TOwnerWidget>();
        FOwner->show();
    }
    void TearDown() override
    {
        if (FPlay.Control)
            FPlay.Control->Stop();
        PumpFor(20);
    }

    // A paused VMR9 showing the first picture of the 320 x 240 recording in a window of
    // `width` x `height` with the background colour above.
    void CueMixing9(int width, int height)
    {
        ASSERT_TRUE(SUCCEEDED(FPlay.Build(CLSID_VideoMixingRenderer9, fixtures::Path("mpeg2.mpg"))));
        Window()->put_Owner(FOwner.get());
        Window()->SetWindowPosition(0, 0, width, height);
        Mixer()->SetBackgroundClr(kBackground);
        ASSERT_TRUE(FPlay.Cue(*FOwner));
    }
    ComPtr<IVideoWindow> Window() { return FPlay.Renderer.As<IVideoWindow>(); }
    ComPtr<IVMRMixerControl9> Mixer() { return FPlay.Renderer.As<IVMRMixerControl9>(); }
    // Lets the window repaint after a setting changed, then grabs it.
    QImage Shown()
    {
        PumpFor(30);
        return Grab(*FOwner);
    }

    com::TComInitializer FCom;
    std::unique_ptr<TOwnerWidget> FOwner;
    TPlaybackGraph FPlay;
};

bool IsBackground(QRgb pixel)
{
    return std::abs(qRed(pixel) - 1) <= 3 && std::abs(qGreen(pixel) - 130) <= 3 && std::abs(qBlue(pixel) - 70) <= 3;
}

// Whether every pixel of column x of the 240 rows of the video window is the background.
bool ColumnIsBackground(const QImage &image, int x)
{
    for (int y = 0; y < 240; ++y)
        if (!IsBackground(image.pixel(x, y)))
            return false;
    return true;
}

double MeanLuma(const QImage &image, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (area.width() * area.height());
}

TEST_F(VideoRendererTest, RegisteredWithTheirNamesAndTheirKindsInterfaces)
{
    struct TCase {
        GUID Clsid;
        const char *Name;
        bool Mixer, Mixer9;
    };
    const TCase cases[] = {{CLSID_VideoRenderer, "Video Renderer", false, false},
                           {CLSID_VideoMixingRenderer, "Video Mixing Renderer", true, false},
                           {CLSID_VideoMixingRenderer9, "Video Mixing Renderer 9", true, true}};
    const auto entries = com::CategoryEntries(CLSID_LegacyAmFilterCategory);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        bool listed = false;
        for (const com::TDeviceEntry &e : entries)
            listed |= e.Clsid == c.Clsid && std::get<QString>(e.Properties.at("FriendlyName")) == QString::fromUtf8(c.Name);
        EXPECT_TRUE(listed);
        ComPtr<IBaseFilter> renderer;
        ASSERT_EQ(CoCreateInstance(c.Clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer)), S_OK);
        EXPECT_NE(renderer.As<IVideoWindow>(), nullptr);
        EXPECT_NE(renderer.As<IBasicVideo>(), nullptr);
        EXPECT_NE(renderer.As<IVideoPointMap>(), nullptr);
        EXPECT_EQ(renderer.As<IVMRMixerControl>() != nullptr, c.Mixer);
        EXPECT_EQ(renderer.As<IVMRAspectRatioControl>() != nullptr, c.Mixer && !c.Mixer9);
        EXPECT_EQ(renderer.As<IVMRMixerControl9>() != nullptr, c.Mixer9);
        EXPECT_EQ(renderer.As<IVMRAspectRatioControl9>() != nullptr, c.Mixer9);
        EXPECT_EQ(renderer.As<IVMRMixerBitmap9>() != nullptr, c.Mixer9);
    }
}

TEST_F(VideoRendererTest, RefusesWhatItCannotShowAndAnswersNotConnectedBeforeAConnection)
{
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer)), S_OK);
    ComPtr<IEnumPins> pins;
    renderer->EnumPins(&pins);
    ComPtr<IPin> input;
    ASSERT_EQ(pins->Next(1, &input, nullptr), S_OK);
    AM_MEDIA_TYPE audio{};
    audio.majortype = MEDIATYPE_Audio;
    audio.subtype = MEDIASUBTYPE_PCM;
    EXPECT_NE(input->QueryAccept(&audio), S_OK);
    AM_MEDIA_TYPE compressed{};
    compressed.majortype = MEDIATYPE_Video;
    compressed.subtype = MEDIASUBTYPE_MPEG2_VIDEO;
    EXPECT_NE(input->QueryAccept(&compressed), S_OK);

    auto window = renderer.As<IVideoWindow>();
    EXPECT_EQ(window->put_Owner(FOwner.get()), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(window->put_Visible(-1), VFW_E_NOT_CONNECTED);
    LONG width = 0, height = 0;
    EXPECT_EQ(renderer.As<IBasicVideo>()->GetVideoSize(&width, &height), VFW_E_NOT_CONNECTED);
    QImage bitmap(16, 16, QImage::Format_RGB32);
    VMR9AlphaBitmap params{};
    params.dwFlags = VMR9AlphaBitmap_hDC;
    params.hdc = &bitmap;
    params.rDest = {0, 0, 1, 1};
    params.fAlpha = 1;
    EXPECT_EQ(renderer.As<IVMRMixerBitmap9>()->SetAlphaBitmap(&params), VFW_E_NOT_CONNECTED);
}

TEST_F(VideoRendererTest, EachRendererPresentsTheRecordingAtThePicturesTimes)
{
    for (const GUID &clsid : {CLSID_VideoRenderer, CLSID_VideoMixingRenderer, CLSID_VideoMixingRenderer9}) {
        SCOPED_TRACE(GUIDToString(clsid).toStdString());
        TPlaybackGraph play;
        ASSERT_TRUE(SUCCEEDED(play.Build(clsid, fixtures::Path("mpeg2.mpg"))));
        auto window = play.Renderer.As<IVideoWindow>();
        ASSERT_EQ(window->put_Owner(FOwner.get()), S_OK);
        ASSERT_EQ(window->SetWindowPosition(0, 0, 320, 240), S_OK);
        LONG width = 0, height = 0;
        ASSERT_EQ(play.Renderer.As<IBasicVideo>()->GetVideoSize(&width, &height), S_OK);
        EXPECT_EQ(QSize(width, height), QSize(320, 240));
        ASSERT_EQ(play.Control->Run(), S_OK);
        PumpFor(1000);
        const QImage early = Grab(*FOwner);
        PumpFor(1000);
        const QImage later = Grab(*FOwner);
        play.Control->Stop();
        EXPECT_NE(early, later); // the picture moves on
        auto quality = play.Renderer.As<IQualProp>();
        int drawn = 0, late = 0, offset = 0;
        quality->get_FramesDrawn(&drawn);
        play.Renderer.As<IVideoLateness>()->get_FramesLate(&late);
        quality->get_AvgSyncOffset(&offset);
        EXPECT_GE(drawn, 45); // 25 pictures a second for two seconds
        EXPECT_LE(late, 1);
        EXPECT_LT(std::abs(offset), 40);
        PumpFor(20);
    }
}

TEST_F(VideoRendererTest, LetterboxAndOutputRectanglesPlaceThePicture)
{
    CueMixing9(480, 240);
    auto aspect = FPlay.Renderer.As<IVMRAspectRatioControl9>();
    // Stretched, the picture fills the window.
    QImage shown = Shown();
    EXPECT_FALSE(ColumnIsBackground(shown, 5));
    EXPECT_FALSE(ColumnIsBackground(shown, 475));
    // Letterboxed, the 4:3 picture keeps its shape: 320 pixels wide, bars of 80 beside it.
    ASSERT_EQ(aspect->SetAspectRatioMode(VMR_ARMODE_LETTER_BOX), S_OK);
    shown = Shown();
    EXPECT_TRUE(ColumnIsBackground(shown, 78));
    EXPECT_FALSE(ColumnIsBackground(shown, 82));
    EXPECT_FALSE(ColumnIsBackground(shown, 397));
    EXPECT_TRUE(ColumnIsBackground(shown, 402));
    EXPECT_EQ(aspect->SetAspectRatioMode(7), E_INVALIDARG);

    // The output rectangle is measured in the letterboxed area; outside 0..1 it reaches
    // past it, and only the part inside the window is shown.
    const NORMALIZEDRECT rightHalf{0.5f, 0, 1, 1};
    ASSERT_EQ(Mixer()->SetOutputRect(0, &rightHalf), S_OK);
    shown = Shown();
    EXPECT_TRUE(ColumnIsBackground(shown, 238));
    EXPECT_FALSE(ColumnIsBackground(shown, 242));
    const NORMALIZEDRECT shifted{-0.5f, 0, 0.5f, 1};
    ASSERT_EQ(Mixer()->SetOutputRect(0, &shifted), S_OK);
    shown = Shown();
    EXPECT_FALSE(ColumnIsBackground(shown, 5)); // the picture covers the left bar
    EXPECT_TRUE(ColumnIsBackground(shown, 242));
    NORMALIZEDRECT back{};
    ASSERT_EQ(Mixer()->GetOutputRect(0, &back), S_OK);
    EXPECT_EQ(back.left, -0.5f);
    const NORMALIZEDRECT empty{0.5f, 0, 0.5f, 1};
    EXPECT_EQ(Mixer()->SetOutputRect(0, &empty), E_INVALIDARG);
    EXPECT_EQ(Mixer()->SetOutputRect(1, &rightHalf), E_INVALIDARG);

    // A window point maps through the same geometry onto the picture.
    auto map = FPlay.Renderer.As<IVideoPointMap>();
    const NORMALIZEDRECT whole{0, 0, 1, 1};
    Mixer()->SetOutputRect(0, &whole);
    Window()->SetWindowPosition(10, 20, 480, 240);
    LONG x = -1, y = -1;
    EXPECT_EQ(map->OwnerToVideo(10 + 80, 20, &x, &y), S_OK);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 0));
    EXPECT_EQ(map->OwnerToVideo(10 + 240, 20 + 120, &x, &y), S_OK);
    EXPECT_EQ(QPoint(x, y), QPoint(160, 120));
    EXPECT_EQ(map->OwnerToVideo(10 + 20, 20 + 239, &x, &y), S_FALSE); // in the bar: clamped
    EXPECT_EQ(QPoint(x, y), QPoint(0, 239));
}

TEST_F(VideoRendererTest, ColourControlsChangeThePaintedPixels)
{
    CueMixing9(320, 240);
    const QRect area(0, 0, 320, 240);
    const double before = MeanLuma(Shown(), area);

    VMR9ProcAmpControlRange range{sizeof(range), ProcAmpControl9_Brightness, 0, 0, 0, 0};
    ASSERT_EQ(Mixer()->GetProcAmpControlRange(0, &range), S_OK);
    EXPECT_EQ(range.MinValue, -100);
    EXPECT_EQ(range.MaxValue, 100);
    range.dwProperty = 0x10;
    EXPECT_EQ(Mixer()->GetProcAmpControlRange(0, &range), E_INVALIDARG);

    VMR9ProcAmpControl control{sizeof(control), ProcAmpControl9_Mask, 0, 0, 0, 0};
    ASSERT_EQ(Mixer()->GetProcAmpControl(0, &control), S_OK);
    EXPECT_EQ(control.Contrast, 1);
    EXPECT_EQ(control.Saturation, 1);
    control.dwFlags = ProcAmpControl9_Brightness;
    control.Brightness = 40;
    ASSERT_EQ(Mixer()->SetProcAmpControl(0, &control), S_OK);
    EXPECT_GT(MeanLuma(Shown(), area), before + 20);

    control.dwFlags = ProcAmpControl9_Brightness | ProcAmpControl9_Saturation;
    control.Brightness = 0;
    control.Saturation = 0;
    ASSERT_EQ(Mixer()->SetProcAmpControl(0, &control), S_OK);
    const QImage grey = Shown();
    for (const QPoint p : {QPoint(40, 40), QPoint(160, 120), QPoint(300, 200)}) {
        const QRgb px = grey.pixel(p);
        EXPECT_LE(std::abs(qRed(px) - qGreen(px)) + std::abs(qGreen(px) - qBlue(px)), 4);
    }
    EXPECT_NEAR(MeanLuma(grey, area), before, 8);

    control.dwFlags = ProcAmpControl9_Contrast;
    control.Contrast = 11;
    EXPECT_EQ(Mixer()->SetProcAmpControl(0, &control), E_INVALIDARG);
    control.dwSize = 20;
    EXPECT_EQ(Mixer()->SetProcAmpControl(0, &control), E_INVALIDARG);
}

TEST_F(VideoRendererTest, AlphaBitmapIsBlendedOverThePicture)
{
    CueMixing9(320, 240);
    auto bitmaps = FPlay.Renderer.As<IVMRMixerBitmap9>();
    const QImage plain = Shown();
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    {
        QPainter painter(&red);
        painter.fillRect(0, 0, 40, 40, Qt::blue); // the colour key below
    }
    VMR9AlphaBitmap params{};
    params.dwFlags = VMR9AlphaBitmap_hDC;
    params.hdc = &red;
    params.rDest = {0.5f, 0.5f, 1, 1};
    params.fAlpha = 1;
    ASSERT_EQ(bitmaps->SetAlphaBitmap(&params), S_OK);
    red.fill(Qt::green); // the renderer took a copy
    QImage shown = Shown();
    EXPECT_EQ(shown.pixel(250, 200), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(100, 60), plain.pixel(100, 60));

    params.fAlpha = 0.5f;
    params.dwFlags |= VMR9AlphaBitmap_SrcColorKey;
    params.clrSrcKey = 0xFF0000; // blue, in red-green-blue byte order
    ASSERT_EQ(bitmaps->UpdateAlphaBitmapParameters(&params), S_OK);
    shown = Shown();
    const QRgb under = plain.pixel(250, 200), blended = shown.pixel(250, 200);
    EXPECT_NEAR(qRed(blended), (255 + qRed(under)) / 2, 3);
    EXPECT_NEAR(qGreen(blended), qGreen(under) / 2, 3);
    EXPECT_EQ(shown.pixel(165, 125), plain.pixel(165, 125)); // keyed out
    VMR9AlphaBitmap read{};
    ASSERT_EQ(bitmaps->GetAlphaBitmapParameters(&read), S_OK);
    EXPECT_EQ(read.fAlpha, 0.5f);
    EXPECT_EQ(read.clrSrcKey, 0xFF0000u);

    params.dwFlags = VMR9AlphaBitmap_Disable;
    ASSERT_EQ(bitmaps->UpdateAlphaBitmapParameters(&params), S_OK);
    EXPECT_EQ(Shown().pixel(250, 200), plain.pixel(250, 200));

    // A bitmap larger than the picture, or a source rectangle outside the bitmap, is refused.
    QImage large(400, 300, QImage::Format_RGB32);
    large.fill(Qt::red);
    params = {};
    params.dwFlags = VMR9AlphaBitmap_hDC;
    params.hdc = &large;
    params.rDest = {0, 0, 1, 1};
    params.fAlpha = 1;
    EXPECT_EQ(bitmaps->SetAlphaBitmap(&params), E_INVALIDARG);
    params.dwFlags |= VMR9AlphaBitmap_SrcRect;
    params.rSrc = {0, 0, 160, 120};
    EXPECT_EQ(bitmaps->SetAlphaBitmap(&params), S_OK);
    params.rSrc = {300, 200, 500, 320};
    EXPECT_EQ(bitmaps->SetAlphaBitmap(&params), E_INVALIDARG);
    params.rSrc = {0, 0, 160, 120};
    params.fAlpha = 1.5f;
    EXPECT_EQ(bitmaps->SetAlphaBitmap(&params), E_INVALIDARG);
}

// Counts the mouse presses that reach it.
class TDrainWidget final : public QWidget, public IWindowTarget {
public:
    int Presses = 0;
    void PostNotification(LONG, LONG_PTR) override {}
    QWidget *Widget() override { return this; }

protected:
    void mousePressEvent(QMouseEvent *) override { ++Presses; }
};

TEST_F(VideoRendererTest, InputOnTheVideoGoesToTheMessageDrain)
{
    CueMixing9(320, 240);
    TDrainWidget drain;
    ASSERT_EQ(Window()->put_MessageDrain(&drain), S_OK);
    PumpFor(20);
    QWidget *video = FOwner->childAt(100, 100);
    ASSERT_NE(video, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), video->mapToGlobal(QPointF(100, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &press);
    EXPECT_EQ(drain.Presses, 1);
}

TEST_F(VideoRendererTest, SurvivesAZeroSizedWindowAndAnOwnerFreedWhilePlaying)
{
    ASSERT_TRUE(SUCCEEDED(FPlay.Build(CLSID_VideoMixingRenderer9, fixtures::Path("mpeg2.mpg"))));
    ASSERT_EQ(Window()->put_Owner(FOwner.get()), S_OK);
    ASSERT_EQ(FPlay.Control->Run(), S_OK);
    PumpFor(200);
    EXPECT_EQ(Window()->SetWindowPosition(0, 0, 0, 0), S_OK);
    PumpFor(200);
    EXPECT_EQ(Window()->SetWindowPosition(0, 0, 320, 240), S_OK);
    FOwner.reset();
    PumpFor(300);
    Window()->put_Visible(-1);
    PumpFor(50);
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << "a video window popped up in place of the freed owner's";
    int drawn = 0;
    FPlay.Renderer.As<IQualProp>()->get_FramesDrawn(&drawn);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(FPlay.Control->Stop(), S_OK);
}

} // namespace
