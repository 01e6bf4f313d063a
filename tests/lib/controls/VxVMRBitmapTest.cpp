// The overlay bitmap: its option flags and errors, and what it lays over a VMR9 picture.
#include "MediaFixtures.h"
#include "PlaybackGraph.h"

#include "com/Apartment.h"
#include "controls/VxVMRBitmap.h"
#include "dshow/Uuids.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct THost final : IVxVMRBitmapHost {
    IBaseFilter *Renderer = nullptr;
    IBaseFilter *VideoRenderer() const override { return Renderer; }
};

class VxVMRBitmapTest : public ::testing::Test {
protected:
    // A paused VMR9 showing the recording's first picture in a 320 x 240 window.
    void Cue(REFCLSID renderer = CLSID_VideoMixingRenderer9)
    {
        ASSERT_FALSE(fixtures::Folder().isEmpty());
        FOwner.show();
        ASSERT_TRUE(SUCCEEDED(FPlay.Build(renderer, fixtures::Path("mpeg2.mpg"))));
        auto window = FPlay.Renderer.As<IVideoWindow>();
        window->put_Owner(&FOwner);
        window->SetWindowPosition(0, 0, 320, 240);
        ASSERT_TRUE(FPlay.Cue(FOwner));
        FHost.Renderer = FPlay.Renderer.Get();
    }
    void TearDown() override
    {
        if (FPlay.Control)
            FPlay.Control->Stop();
    }
    QRgb Shown(int x, int y)
    {
        PumpFor(30);
        return Grab(FOwner).pixel(x, y);
    }

    com::TComInitializer FCom;
    TOwnerWidget FOwner;
    TPlaybackGraph FPlay;
    THost FHost;
};

TEST_F(VxVMRBitmapTest, OptionsGiveTheirFlagsOverTheDeviceContextFlag)
{
    TVxVMRBitmap overlay(&FHost);
    EXPECT_EQ(overlay.AlphaBitmap().dwFlags, 0x2u);
    EXPECT_EQ(overlay.AlphaBitmap().fAlpha, 1.0f);
    EXPECT_EQ(overlay.AlphaBitmap().hdc, nullptr);
    struct TCase {
        TVxVMRBitmapOptions Options;
        DWORD Flags;
    };
    for (const TCase &c : {TCase{{vmrbSrcColorKey, vmrbSrcRect}, 0x1A}, TCase{{vmrbDisable}, 0x3},
                           TCase{{vmrbDisable, vmrbSrcColorKey, vmrbSrcRect}, 0x1B}, TCase{{}, 0x2}}) {
        overlay.SetOptions(c.Options);
        EXPECT_EQ(overlay.AlphaBitmap().dwFlags, c.Flags);
        EXPECT_EQ(overlay.Options(), c.Options);
    }
}

TEST_F(VxVMRBitmapTest, AMissingPlayerOrBitmapIsAnError)
{
    try {
        TVxVMRBitmap overlay(nullptr);
        FAIL() << "no exception";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.Message(), "No valid video Window.");
    }
    TVxVMRBitmap overlay(&FHost);
    try {
        overlay.LoadBitmap(nullptr);
        FAIL() << "no exception";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.Message(), "Invalid Bitmap.");
    }
    // Without a renderer, or with one that has no alpha bitmap, drawing does nothing.
    overlay.LoadEmptyBitmap(16, 16, vcl::pf32bit, vcl::RGB(255, 0, 0));
    overlay.Draw();
    overlay.DrawTo(0, 0, 1, 1, 0.5f, true);
    EXPECT_EQ(overlay.Alpha(), 0.5f);
}

TEST_F(VxVMRBitmapTest, LaysItsPictureOverTheVideo)
{
    Cue();
    const QRgb plain = Shown(250, 200);
    TVxVMRBitmap overlay(&FHost);
    overlay.LoadEmptyBitmap(160, 120, vcl::pf32bit, vcl::RGB(255, 0, 0));
    overlay.DrawTo(0.5f, 0.5f, 1, 1, 1.0f, false);
    EXPECT_EQ(Shown(250, 200), qRgb(255, 0, 0));
    EXPECT_NE(Shown(100, 60), qRgb(255, 0, 0));

    // What the host draws on the canvas shows at the next Draw.
    overlay.Canvas()->Brush()->SetColor(vcl::RGB(0, 0, 255));
    overlay.Canvas()->FillRect(vcl::Rect(0, 0, 160, 120));
    overlay.Draw();
    EXPECT_EQ(Shown(250, 200), qRgb(0, 0, 255));

    // The colour key makes the blue transparent; an update changes only the parameters.
    overlay.SetOptions({vmrbSrcColorKey});
    overlay.SetColorKey(0xFF0000);
    overlay.Update();
    EXPECT_EQ(Shown(250, 200), plain);
    overlay.SetOptions({vmrbDisable});
    overlay.Update();
    EXPECT_EQ(Shown(250, 200), plain);
}

TEST_F(VxVMRBitmapTest, ASecondBitmapReplacesTheFirstAndTheCallerKeepsItsOwn)
{
    Cue();
    TVxVMRBitmap overlay(&FHost);
    auto first = std::make_unique<vcl::TBitmap>();
    first->SetSize(80, 60);
    first->Canvas()->Brush()->SetColor(vcl::RGB(0, 255, 0));
    first->Canvas()->FillRect(vcl::Rect(0, 0, 80, 60));
    overlay.LoadBitmap(first.get());
    const VMR9AlphaBitmap firstRecord = overlay.AlphaBitmap();
    ASSERT_NE(firstRecord.hdc, nullptr);
    EXPECT_EQ(firstRecord.hdc->size(), QSize(80, 60));
    first.reset(); // the caller frees its bitmap; the overlay's copy stays

    vcl::TBitmap second;
    second.SetSize(40, 30);
    second.Canvas()->Brush()->SetColor(vcl::RGB(255, 255, 0));
    second.Canvas()->FillRect(vcl::Rect(0, 0, 40, 30));
    overlay.LoadBitmap(&second);
    ASSERT_NE(overlay.AlphaBitmap().hdc, nullptr);
    EXPECT_EQ(overlay.AlphaBitmap().hdc->size(), QSize(40, 30));
    overlay.DrawTo(0, 0, 0.5f, 0.5f, 1.0f, false);
    EXPECT_EQ(Shown(40, 40), qRgb(255, 255, 0));
    EXPECT_EQ(second.Image().pixel(0, 0), qRgb(255, 255, 0)); // the caller's own is untouched
}

} // namespace
