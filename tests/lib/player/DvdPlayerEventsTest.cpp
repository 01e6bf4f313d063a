// The DVD player's own arithmetic and event table, without a disc: time-code conversions,
// the HRESULT message, and which event each graph event code raises with which arguments.
#include "player/VxDvdPlayerLib.h"

#include "dshow/Events.h"
#include "vcl/Form.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

class TDvdProbe : public TVxDvdPlayer {
public:
    using TVxDvdPlayer::TVxDvdPlayer;
    using TVxDvdPlayer::CheckHResult;
    using TVxDvdPlayer::FramesToTimeCode;
    using TVxDvdPlayer::HandleGraphEvent;
    using TVxDvdPlayer::TimeCodeToFrames;
    using TVxDvdPlayer::TimeCodeToHMSF;
    void SetFps(int fps) { FFps = fps; }
    void SetTitleTime(std::int64_t frames) { FTitleTime = frames; }
};

DVD_TIMECODE Packed(int h, int m, int s, int f, int rateCode)
{
    DVD_TIMECODE t{};
    t.Hours10 = h / 10, t.Hours1 = h % 10, t.Minutes10 = m / 10, t.Minutes1 = m % 10;
    t.Seconds10 = s / 10, t.Seconds1 = s % 10, t.Frames10 = f / 10, t.Frames1 = f % 10;
    t.FrameRateCode = rateCode;
    return t;
}

LONG_PTR Bits(DVD_TIMECODE t)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &t, sizeof(bits));
    return bits;
}

class DvdPlayerEventsTest : public ::testing::Test {
protected:
    std::unique_ptr<vcl::TForm> form = std::make_unique<vcl::TForm>(nullptr);
    TDvdProbe *player = new TDvdProbe(form.get());
};

TEST_F(DvdPlayerEventsTest, TimeCodesConvertBothWays)
{
    player->SetFps(30);
    EXPECT_EQ(player->TimeCodeToFrames({1, 2, 3, 4}), 111694);
    const DVD_HMSF_TIMECODE back = player->FramesToTimeCode(111694);
    EXPECT_EQ(back.bHours, 1);
    EXPECT_EQ(back.bMinutes, 2);
    EXPECT_EQ(back.bSeconds, 3);
    EXPECT_EQ(back.bFrames, 4);
    player->SetFps(25);
    const DVD_HMSF_TIMECODE half = player->FramesToTimeCode(player->TimeCodeToFrames({1, 0, 0, 0}) / 2);
    EXPECT_EQ(half.bHours, 0);
    EXPECT_EQ(half.bMinutes, 30);
    EXPECT_EQ(half.bSeconds, 0);

    const DVD_HMSF_TIMECODE unpacked = TDvdProbe::TimeCodeToHMSF(Packed(12, 34, 56, 23, 1));
    EXPECT_EQ(unpacked.bHours, 12);
    EXPECT_EQ(unpacked.bMinutes, 34);
    EXPECT_EQ(unpacked.bSeconds, 56);
    EXPECT_EQ(unpacked.bFrames, 23);
}

TEST_F(DvdPlayerEventsTest, FailingResultsBecomeExceptionsWithTheirTextAndCode)
{
    EXPECT_EQ(player->CheckHResult(S_FALSE), S_FALSE);
    try {
        player->CheckHResult(E_INVALIDARG);
        ADD_FAILURE() << "no exception";
    } catch (const EDirectShowException &e) {
        EXPECT_EQ(e.ErrorCode, E_INVALIDARG);
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" ($80070057)."))) << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), QStringLiteral(" ($80070057).").size()) << "the result's text comes first";
    }
}

TEST_F(DvdPlayerEventsTest, EachEventCodeRaisesItsEventAfterOnDSEvent)
{
    QStringList log;
    player->OnDSEvent = [&](vcl::TComponent *, LONG code, LONG_PTR, LONG_PTR) { log << QStringLiteral("ds %1").arg(code); };
    player->OnGraphComplete = [&](vcl::TObject *, HRESULT hr, IBaseFilter *) { log << QStringLiteral("complete %1").arg(hr); };
    player->OnGraphVideoSizeChanged = [&](vcl::TObject *, std::uint16_t w, std::uint16_t h) {
        log << QStringLiteral("size %1x%2").arg(w).arg(h);
    };
    player->OnDVDDomainTitle = [&](vcl::TObject *) { log << QStringLiteral("domain title"); };
    player->OnDVDDomainStop = [&](vcl::TObject *) { log << QStringLiteral("domain stop"); };
    player->OnDVDErrorIncompatibleDiscAndDecoderRegions = [&](vcl::TObject *) { log << QStringLiteral("regions"); };
    player->OnDVDWarningRead = [&](vcl::TObject *) { log << QStringLiteral("read"); };
    player->OnDVDPlaybackRateChange = [&](vcl::TObject *, float rate) { log << QStringLiteral("rate %1").arg(rate); };
    player->OnDVDStillOn = [&](vcl::TObject *, bool none, int s) { log << QStringLiteral("still %1 %2").arg(none).arg(s); };
    player->OnDVDButtonChange = [&](vcl::TObject *, int total, int current) {
        log << QStringLiteral("buttons %1 %2").arg(total).arg(current);
    };
    player->OnDVDCurrentTime = [&](vcl::TObject *, int h, int m, int s, int f, int rate) {
        log << QStringLiteral("time %1:%2:%3:%4 @%5").arg(h).arg(m).arg(s).arg(f).arg(rate);
    };
    player->OnDVDKaraokeMode = [&](vcl::TObject *, bool played) { log << QStringLiteral("karaoke %1").arg(played); };

    player->HandleGraphEvent(EC_COMPLETE, 0, 0);
    player->HandleGraphEvent(EC_VIDEO_SIZE_CHANGED, (576 << 16) | 720, 0);
    player->HandleGraphEvent(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title, 0);
    player->HandleGraphEvent(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop, 0);
    player->HandleGraphEvent(EC_DVD_DOMAIN_CHANGE, 9, 0);
    player->HandleGraphEvent(EC_DVD_ERROR, DVD_ERROR_IncompatibleDiscAndDecoderRegions, 0);
    player->HandleGraphEvent(EC_DVD_WARNING, DVD_WARNING_Read, 0);
    player->HandleGraphEvent(EC_DVD_PLAYBACK_RATE_CHANGE, 60000, 0);
    player->HandleGraphEvent(EC_DVD_STILL_ON, 1, 5);
    player->HandleGraphEvent(EC_DVD_BUTTON_CHANGE, 3, 2);
    player->HandleGraphEvent(EC_DVD_CURRENT_TIME, Bits(Packed(0, 1, 2, 3, 3)), 0);
    player->HandleGraphEvent(EC_DVD_KARAOKE_MODE, 2, 0);
    player->HandleGraphEvent(0x7777, 1, 2);
    EXPECT_EQ(log, QStringList({"ds 1", "complete 0", "ds 10", "size 720x576", "ds 257", "domain title", "ds 257",
                                "domain stop", "ds 257", "ds 268", "regions", "ds 269", "read", "ds 272", "rate 6",
                                "ds 265", "still 1 5", "ds 263", "buttons 3 2", "ds 267", "time 0:1:2:3 @30",
                                "ds 283", "karaoke 1", "ds 30583"}));
}

TEST_F(DvdPlayerEventsTest, PositionUpdatesWaitForTheTitleLength)
{
    QList<double> positions;
    player->SetOnPositionUpdate([&](vcl::TObject *, double p) { positions << p; });
    const std::uint32_t tenMinutes = 0 | (10 << 8);
    player->HandleGraphEvent(EC_DVD_CURRENT_HMSF_TIME, tenMinutes, 0);
    EXPECT_TRUE(positions.isEmpty()) << "no title length yet";
    player->SetFps(25);
    player->SetTitleTime(player->TimeCodeToFrames({0, 40, 0, 0}));
    player->HandleGraphEvent(EC_DVD_CURRENT_HMSF_TIME, tenMinutes, 0);
    ASSERT_EQ(positions.size(), 1);
    EXPECT_DOUBLE_EQ(positions[0], 0.25);
}

TEST_F(DvdPlayerEventsTest, WithoutADiscTheCommandsDoNothingAndTheStateStays)
{
    player->RootMenu();
    player->FastPlay(4);
    player->SeekRelative(0.5);
    EXPECT_FALSE(player->MenuAction(macEnter));
    EXPECT_FALSE(player->RestoreBookmark(QString()));
    EXPECT_FALSE(player->TimelineValid());
    EXPECT_EQ(player->PlayerState(), psClosed);
}

} // namespace
