// Property pages: the pages filters name, shown in the property frame with the filters'
// real settings, and what OK, Cancel and a refused value do to them.
#include "MediaFixtures.h"
#include "PlaybackGraph.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/Memory.h"
#include "com/Variant.h"
#include "dshow/AudioPreFilter.h"
#include "dshow/ConfigInterfaces.h"
#include "dshow/Uuids.h"
#include "dshow/VideoInterfaces.h"
#include "filters/AudioDecoder.h"
#include "filters/Splitter.h"
#include "filters/VideoDecoder.h"
#include "filters/pages/PageClasses.h"
#include "filters/pages/PropertyFrame.h"
#include "outside/OutsideClasses.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

class PropertyFrameTest : public ::testing::Test {
protected:
    void TearDown() override { SetPropertyFrameHook({}); }

    // Opens the filter's own pages; `answer` works the dialog as a user would.
    HRESULT Show(IUnknown *filter, std::function<void(QDialog &)> answer)
    {
        ComPtr<ISpecifyPropertyPages> specify;
        EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(&specify)), S_OK);
        CAUUID pages{};
        EXPECT_EQ(specify->GetPages(&pages), S_OK);
        SetPropertyFrameHook([&](QDialog &dialog) {
            FTabs.clear();
            auto *tabs = dialog.findChild<QTabWidget *>();
            for (int i = 0; tabs && i < tabs->count(); ++i)
                FTabs.push_back(tabs->tabText(i));
            answer(dialog);
            return dialog.result();
        });
        IUnknown *objects[] = {filter};
        const HRESULT hr = OleCreatePropertyFrame(nullptr, 0, 0, u"Filter", 1, objects, pages.cElems, pages.pElems, 0, 0, nullptr);
        CoTaskMemFree(pages.pElems);
        return hr;
    }
    static void Press(QDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox *>()->button(which)->click();
    }
    template <class Object>
    ComPtr<Object> Create(REFCLSID clsid)
    {
        ComPtr<Object> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)), S_OK);
        return object;
    }

    com::TComInitializer FCom;
    std::vector<QString> FTabs;
};

TEST_F(PropertyFrameTest, TheMixingRendererShowsItsColourControlsAndOkWritesThem)
{
    auto renderer = Create<IVMRMixerControl9>(CLSID_VideoMixingRenderer9);
    ASSERT_EQ(Show(renderer.Get(), [](QDialog &dialog) {
                  auto *brightness = dialog.findChild<QDoubleSpinBox *>("Brightness");
                  ASSERT_NE(brightness, nullptr);
                  EXPECT_EQ(brightness->value(), 0);
                  EXPECT_EQ(brightness->minimum(), -100);
                  brightness->setValue(30);
                  dialog.findChild<QDoubleSpinBox *>("Saturation")->setValue(0.5);
                  Press(dialog, QDialogButtonBox::Ok);
              }),
              S_OK);
    EXPECT_EQ(FTabs, (std::vector<QString>{"Color Controls", "Quality"}));
    VMR9ProcAmpControl control{sizeof(control), ProcAmpControl9_Mask, 0, 0, 0, 0};
    ASSERT_EQ(renderer->GetProcAmpControl(0, &control), S_OK);
    EXPECT_EQ(control.Brightness, 30);
    EXPECT_EQ(control.Saturation, 0.5f);

    // Cancel leaves the settings as they were.
    Show(renderer.Get(), [](QDialog &dialog) {
        dialog.findChild<QDoubleSpinBox *>("Brightness")->setValue(-50);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    renderer->GetProcAmpControl(0, &control);
    EXPECT_EQ(control.Brightness, 30);
}

TEST_F(PropertyFrameTest, TheVideoRendererShowsItsStatistics)
{
    auto renderer = Create<IBaseFilter>(CLSID_VideoRenderer);
    Show(renderer.Get(), [](QDialog &dialog) {
        auto *drawn = dialog.findChild<QLabel *>("Frames drawn");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->text(), "0");
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(FTabs, (std::vector<QString>{"Quality"}));
}

TEST_F(PropertyFrameTest, TheAudioPostFilterShowsItsGainAndSwitches)
{
    auto filter = Create<IAudioPreFilter>(CLSID_AudioPostFilter);
    ASSERT_EQ(Show(filter.Get(), [](QDialog &dialog) {
                  EXPECT_EQ(dialog.findChild<QSpinBox *>("Left gain")->value(), 4096);
                  dialog.findChild<QSpinBox *>("Right gain")->setValue(2048);
                  dialog.findChild<QCheckBox *>("Mute")->setChecked(true);
                  Press(dialog, QDialogButtonBox::Apply);
                  Press(dialog, QDialogButtonBox::Cancel);
              }),
              S_OK);
    int left = 0, right = 0;
    filter->GetGain(&left, &right);
    EXPECT_EQ(right, 2048);
    BOOL mute = FALSE;
    filter->GetMute(&mute);
    EXPECT_TRUE(mute);
}

TEST_F(PropertyFrameTest, ARefusedValueIsReportedAndChangesNothing)
{
    auto splitter = Create<IMpegSplitter>(CLSID_mp2Split);
    DWORD video = 0, audio = 0;
    splitter->GetCacheSize(&video, &audio);
    const HRESULT hr = Show(splitter.Get(), [&](QDialog &dialog) {
        auto *cache = dialog.findChild<QSpinBox *>("Video cache");
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->value(), int(video));
        cache->setValue(0);
        Press(dialog, QDialogButtonBox::Ok);
        EXPECT_NE(dialog.result(), QDialog::Accepted); // stays open on the refusal
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(FAILED(hr));
    DWORD after = 0;
    splitter->GetCacheSize(&after, &audio);
    EXPECT_EQ(after, video);
}

TEST_F(PropertyFrameTest, OutsideFiltersShowTheirConfigurationValues)
{
    // The Elecard decoder takes each value as it is written.
    auto elecard = Create<IModuleConfig>(CLSID_IEM2VD);
    ASSERT_EQ(Show(elecard.Get(), [](QDialog &dialog) {
                  auto *acceleration = dialog.findChild<QSpinBox *>("Hardware acceleration");
                  ASSERT_NE(acceleration, nullptr);
                  EXPECT_EQ(acceleration->value(), 0);
                  acceleration->setValue(1);
                  Press(dialog, QDialogButtonBox::Ok);
              }),
              S_OK);
    EXPECT_EQ(FTabs, (std::vector<QString>{"Settings", "Format"}));
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(elecard->GetValue(&EM2VD_HardwareAcceleration, &value), S_OK);
    EXPECT_EQ(value.ulVal, 1u);

    // The Moonlight decoder applies its values together, and refuses one it cannot take.
    auto moonlight = Create<IMoonlightConfig>(CLSID_MpegVideoDecoder);
    const HRESULT hr = Show(moonlight.Get(), [](QDialog &dialog) {
        auto *deinterlace = dialog.findChild<QSpinBox *>("Deinterlace");
        ASSERT_NE(deinterlace, nullptr);
        deinterlace->setValue(7);
        Press(dialog, QDialogButtonBox::Ok);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(FAILED(hr));
    ASSERT_EQ(moonlight->GetValue(&GUID_M2VD_DEINTERLACE_MODE, &value), S_OK);
    EXPECT_EQ(value.ulVal, 0u);
}

TEST_F(PropertyFrameTest, DecodersAndSplittersShowWhatTheirPinsCarry)
{
    ASSERT_FALSE(fixtures::Folder().isEmpty());
    TPlaybackGraph play;
    ASSERT_TRUE(SUCCEEDED(play.Build(CLSID_VideoRenderer, fixtures::Path("mpeg2.mpg"))));
    std::map<GUID, ComPtr<IBaseFilter>> filters;
    ComPtr<IEnumFilters> all;
    play.Graph->EnumFilters(&all);
    for (ComPtr<IBaseFilter> f; all->Next(1, &f, nullptr) == S_OK;) {
        CLSID clsid{};
        f->GetClassID(&clsid);
        filters[clsid] = f;
    }
    const auto rows = [&](REFCLSID clsid) {
        std::vector<QString> texts;
        EXPECT_EQ(Show(filters.at(clsid).Get(), [&](QDialog &dialog) {
                      for (QLabel *label : dialog.findChildren<QLabel *>())
                          if (!label->objectName().isEmpty())
                              texts.push_back(label->text());
                      Press(dialog, QDialogButtonBox::Ok);
                  }),
                  S_OK);
        return texts;
    };
    const auto has = [](const std::vector<QString> &texts, const QString &part) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(part); });
    };
    const std::vector<QString> audio = rows(CLSID_StockAudioDecoder);
    EXPECT_TRUE(has(audio, "Audio, PCM, 44100 Hz, 1 channels, 16 bits")) << audio.size();
    EXPECT_EQ(FTabs, (std::vector<QString>{"Format"}));
    const std::vector<QString> video = rows(CLSID_StockVideoDecoder);
    EXPECT_TRUE(has(video, "Video, MPEG-2 video"));
    EXPECT_TRUE(has(video, "Video, yuv420p, 320 x 240, 25 frames/s"));
    const std::vector<QString> splitter = rows(CLSID_StockSplitter);
    EXPECT_TRUE(has(splitter, "Stream, MPEG-2 program stream"));
}

TEST_F(PropertyFrameTest, RefusesAFrameWithoutObjectsOrKnownPages)
{
    auto renderer = Create<IUnknown>(CLSID_VideoRenderer);
    IUnknown *objects[] = {renderer.Get()};
    const CLSID unknown = CLSID_FilterGraph;
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"", 0, objects, 1, &CLSID_VideoQualityPage, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"", 1, objects, 1, &unknown, 0, 0, nullptr), E_INVALIDARG);
}

} // namespace
