// A splitter's cache sizes: how many video and audio samples it queues ahead.
#include "FormPage.h"
#include "PageClasses.h"

#include "dshow/ConfigInterfaces.h"

#include <QSpinBox>

namespace {

class TSplitterCachePage final : public TFormPage {
public:
    TSplitterCachePage() : TFormPage(QStringLiteral("Cache")) {}

    HRESULT Apply() override
    {
        if (!FVideo)
            return S_OK;
        const DWORD video = static_cast<DWORD>(FVideo->value()), audio = static_cast<DWORD>(FAudio->value());
        return FMpeg ? FMpeg->SetCacheSize(&video, &audio) : FAvi->SetCacheSize(&video, &audio);
    }

protected:
    void Fill(IUnknown *object) override
    {
        object->QueryInterface(IID_PPV_ARGS(&FMpeg));
        if (!FMpeg)
            object->QueryInterface(IID_PPV_ARGS(&FAvi));
        DWORD video = 0, audio = 0;
        const HRESULT hr = FMpeg ? FMpeg->GetCacheSize(&video, &audio) : FAvi ? FAvi->GetCacheSize(&video, &audio) : E_NOINTERFACE;
        if (FAILED(hr))
            return;
        FVideo = AddNumber(QStringLiteral("Video cache"), 0, 1000, static_cast<int>(video));
        FAudio = AddNumber(QStringLiteral("Audio cache"), 0, 1000, static_cast<int>(audio));
    }

private:
    ComPtr<IMpegSplitter> FMpeg;
    ComPtr<IAviSplitter> FAvi;
    QSpinBox *FVideo = nullptr, *FAudio = nullptr;
};

const bool registered = RegisterPageClass<TSplitterCachePage>(CLSID_SplitterCachePage);

} // namespace
