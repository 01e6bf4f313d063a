// A video renderer's presentation statistics since it last started streaming (read only).
#include "FormPage.h"
#include "PageClasses.h"

#include "dshow/VideoInterfaces.h"

namespace {

class TVideoQualityPage final : public TFormPage {
public:
    TVideoQualityPage() : TFormPage(QStringLiteral("Quality")) {}
    HRESULT Apply() override { return S_OK; }

protected:
    void Fill(IUnknown *object) override
    {
        ComPtr<IQualProp> quality;
        object->QueryInterface(IID_PPV_ARGS(&quality));
        ComPtr<IVideoLateness> lateness;
        object->QueryInterface(IID_PPV_ARGS(&lateness));
        int drawn = 0, dropped = 0, late = 0, rate = 0, offset = 0, deviation = 0;
        if (quality) {
            quality->get_FramesDrawn(&drawn);
            quality->get_FramesDroppedInRenderer(&dropped);
            quality->get_AvgFrameRate(&rate);
            quality->get_AvgSyncOffset(&offset);
            quality->get_DevSyncOffset(&deviation);
        }
        if (lateness)
            lateness->get_FramesLate(&late);
        AddText(QStringLiteral("Frames drawn"), QString::number(drawn));
        AddText(QStringLiteral("Frames dropped"), QString::number(dropped));
        AddText(QStringLiteral("Frames late"), QString::number(late));
        AddText(QStringLiteral("Average frame rate"), QString::number(rate / 100.0, 'f', 2));
        AddText(QStringLiteral("Average sync offset (ms)"), QString::number(offset));
        AddText(QStringLiteral("Sync offset deviation (ms)"), QString::number(deviation));
    }
};

const bool registered = RegisterPageClass<TVideoQualityPage>(CLSID_VideoQualityPage);

} // namespace
