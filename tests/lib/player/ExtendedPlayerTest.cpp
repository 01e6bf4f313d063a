// The extended player over a real graph: decoder lists from the filter mapper with exact
// type matching, and the video decoder replaced while the graph runs, which must bring the
// picture back.
#include "TestPlayer.h"

#include "MediaFixtures.h"

#include "dshow/Uuids.h"
#include "dshow/VideoInterfaces.h"
#include "filters/AudioDecoder.h"
#include "filters/VideoDecoder.h"
#include "graph/mpgConfInt.h"
#include "outside/OutsideClasses.h"
#include "vcl/SysUtils.h"
#include "vcl/Form.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ExtendedPlayerTest : public ::testing::Test {
protected:
    TTestPlayer *NewPlayer() { return new TTestPlayer(form.get()); }
    static QStringList Names(vcl::TStringList *list)
    {
        QStringList names;
        for (int i = 0; i < list->Count(); ++i) names << list->Strings(i);
        return names;
    }
    static bool Contains(vcl::TStringList *list, const GUID &clsid)
    {
        for (int i = 0; i < list->Count(); ++i)
            if (static_cast<TGuidObject *>(list->Objects(i))->Guid == clsid) return true;
        return false;
    }
    // Frames the renderer painted, after pumping the GUI thread until `more` than `since`
    // arrived or five seconds passed.
    static int FramesDrawnAfter(IBaseFilter *renderer, int since)
    {
        ComPtr<IQualProp> quality;
        renderer->QueryInterface(IID_PPV_ARGS(&quality));
        int drawn = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            quality->get_FramesDrawn(&drawn);
            if (drawn > since) break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        return drawn;
    }

    std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
};

TEST_F(ExtendedPlayerTest, DecoderListsMatchTypesExactlyAndAreRefilledNotDoubled)
{
    TTestPlayer *player = NewPlayer();
    EXPECT_EQ(player->GetVideoCodecs({MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO}, 1)->Count(), 0)
        << "a decoder registered for any video subtype is no exact match";
    const TTypesArray anyVideo = {MEDIATYPE_Video, GUID_NULL};
    const QStringList first = Names(player->GetVideoCodecs(anyVideo, 1));
    EXPECT_TRUE(Contains(player->VideoCodecs(), CLSID_StockVideoDecoder));
    EXPECT_EQ(Names(player->GetVideoCodecs(anyVideo, 1)), first);
    EXPECT_TRUE(Contains(player->GetAudioCodecs({MEDIATYPE_Audio, GUID_NULL}, 1), CLSID_StockAudioDecoder));
    EXPECT_FALSE(Contains(player->AudioCodecs(), CLSID_StockVideoDecoder));
}

TEST_F(ExtendedPlayerTest, ReplacingTheVideoDecoderWhilePlayingBringsThePictureBack)
{
    form->Show();
    TTestPlayer *player = NewPlayer();
    ASSERT_TRUE(player->Open(fixtures::Path("mpeg2.mpg"), CLSID_VideoRenderer));
    const ComPtr<IBaseFilter> old = player->VideoDec();
    ASSERT_NE(old, nullptr);
    player->Play();
    const int before = FramesDrawnAfter(player->VideoRenderer(), 0);
    ASSERT_GT(before, 0);

    player->SetVideoDecoder(CLSID_StockVideoDecoder);
    EXPECT_EQ(player->VideoDecoder(), CLSID_StockVideoDecoder);
    ASSERT_NE(player->VideoDec(), nullptr);
    EXPECT_NE(player->VideoDec(), old.Get());
    for (const ComPtr<IPin> &pin : PinsOf(old.Get())) EXPECT_EQ(PeerOf(pin.Get()), nullptr) << "the old one is out";
    const ComPtr<IPin> rendererIn = PinsOf(player->VideoRenderer(), PINDIR_INPUT).front();
    EXPECT_EQ(FilterOf(PeerOf(rendererIn.Get()).Get()).Get(), player->VideoDec()) << "connected where the old one was";
    ComPtr<IMediaControl> control;
    player->Graph()->QueryInterface(IID_PPV_ARGS(&control));
    OAFilterState state = State_Stopped;
    control->GetState(2000, &state);
    EXPECT_EQ(state, State_Running) << "the graph runs again";
    EXPECT_GT(FramesDrawnAfter(player->VideoRenderer(), 0), 0) << "the new decoder feeds the renderer";
    player->Stop();
}

TEST_F(ExtendedPlayerTest, HalfResolutionGoesThroughTheConfigurationLibrary)
{
    TTestPlayer *player = NewPlayer();
    ASSERT_TRUE(player->Open(fixtures::Path("mpeg2.mpg"), CLSID_VideoRenderer));
    // With the stock decoder the flag is only stored; a decoder that has the setting gets
    // it as it goes into the graph, before it connects.
    player->SetHalfResolution(true);
    EXPECT_TRUE(player->HalfResolution());
    {
        TBuiltInConfigLibrary library;
        player->SetVideoDecoder(CLSID_MpegVideoDecoder);
        EXPECT_EQ(player->VideoDecoder(), CLSID_MpegVideoDecoder);
    }
    // Without the library a decoder with the setting is refused.
    try {
        player->SetVideoDecoder(CLSID_IEM2VD);
        ADD_FAILURE() << "accepted without the configuration library";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not set resolution"));
    }
    EXPECT_EQ(player->VideoDecoder(), CLSID_MpegVideoDecoder) << "not updated after the refusal";
    EXPECT_NE(player->VideoDec(), nullptr) << "the new decoder stays in the graph";
}

} // namespace
