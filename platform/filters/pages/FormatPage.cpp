// What each pin of a splitter or decoder is connected with: the kind of stream, its
// coding, and the picture size and rate or the sound's rate, channels and sample size.
#include "FormPage.h"
#include "PageClasses.h"

#include "dshow/Uuids.h"
#include "filters/ffmpeg/StreamFormat.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstdlib>

namespace {

struct TName {
    GUID Id;
    const char *Text;
};
const TName kSubtypes[] = {
    {MEDIASUBTYPE_MPEG2_PROGRAM, "MPEG-2 program stream"}, {MEDIASUBTYPE_MPEG2_TRANSPORT, "MPEG-2 transport stream"},
    {MEDIASUBTYPE_MPEG1System, "MPEG-1 system stream"},   {MEDIASUBTYPE_Avi, "AVI"},
    {MEDIASUBTYPE_ASF, "ASF"},                             {MEDIASUBTYPE_QTMovie, "QuickTime"},
    {MEDIASUBTYPE_Matroska, "Matroska"},                   {MEDIASUBTYPE_FLV, "Flash video"},
    {MEDIASUBTYPE_DVRMS, "DVR-MS"},                        {MEDIASUBTYPE_MPEG1Video, "MPEG-1 video"},
    {MEDIASUBTYPE_MPEG2_VIDEO, "MPEG-2 video"},            {MEDIASUBTYPE_DOLBY_AC3, "AC-3"},
    {MEDIASUBTYPE_MPEG1Audio, "MPEG-1 audio"},             {MEDIASUBTYPE_MPEG2_AUDIO, "MPEG-2 audio"},
    {MEDIASUBTYPE_DVD_LPCM_AUDIO, "LPCM"},                 {MEDIASUBTYPE_DVD_SUBPICTURE, "DVD subpicture"},
    {MEDIASUBTYPE_RGB32, "RGB 32"},                        {MEDIASUBTYPE_RGB24, "RGB 24"},
    {MEDIASUBTYPE_PCM, "PCM"},
};

// A subtype by name, by its pixel format when it is a raw picture, or by its
// four-character code when it is one.
QString SubtypeName(const GUID &subtype)
{
    for (const TName &n : kSubtypes)
        if (n.Id == subtype)
            return QString::fromLatin1(n.Text);
    AVPixelFormat format = AV_PIX_FMT_NONE;
    bool fullRange = false;
    if (ff::ParseRawVideoSubtype(subtype, &format, &fullRange))
        if (const char *name = av_get_pix_fmt_name(format))
            return QString::fromLatin1(name);
    GUID base = MEDIASUBTYPE_PCM;
    base.Data1 = subtype.Data1;
    if (base == subtype) {
        QString code;
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>((subtype.Data1 >> (8 * i)) & 0xFF);
            code += c >= 32 && c < 127 ? QChar(c) : QChar('?');
        }
        return code;
    }
    return GUIDToString(subtype);
}

QString Describe(const TMediaType &type)
{
    const QString coding = SubtypeName(type.subtype);
    if (type.majortype == MEDIATYPE_Video) {
        QString text = QStringLiteral("Video, ") + coding;
        if (const BITMAPINFOHEADER *header = type.BitmapHeader())
            text += QStringLiteral(", %1 x %2").arg(header->biWidth).arg(std::abs(header->biHeight));
        // Both picture headers start alike, up to the frame time.
        const bool pictureHeader = type.formattype == FORMAT_VideoInfo || type.formattype == FORMAT_VideoInfo2;
        if (const VIDEOINFOHEADER *info = pictureHeader ? type.FormatAs<VIDEOINFOHEADER>() : nullptr;
            info && info->AvgTimePerFrame > 0)
            text += QStringLiteral(", %1 frames/s").arg(1e7 / info->AvgTimePerFrame, 0, 'g', 4);
        return text;
    }
    if (type.majortype == MEDIATYPE_Audio) {
        QString text = QStringLiteral("Audio, ") + coding;
        if (const WAVEFORMATEX *wave = type.formattype == FORMAT_WaveFormatEx ? type.FormatAs<WAVEFORMATEX>() : nullptr) {
            text += QStringLiteral(", %1 Hz, %2 channels").arg(wave->nSamplesPerSec).arg(wave->nChannels);
            if (wave->wBitsPerSample)
                text += QStringLiteral(", %1 bits").arg(wave->wBitsPerSample);
        }
        return text;
    }
    if (type.majortype == MEDIATYPE_Stream)
        return QStringLiteral("Stream, ") + coding;
    return coding;
}

class TFormatPage final : public TFormPage {
public:
    TFormatPage() : TFormPage(QStringLiteral("Format")) {}
    HRESULT Apply() override { return S_OK; }

protected:
    void Fill(IUnknown *object) override
    {
        ComPtr<IBaseFilter> filter;
        ComPtr<IEnumPins> pins;
        if (FAILED(object->QueryInterface(IID_PPV_ARGS(&filter))) || FAILED(filter->EnumPins(&pins)))
            return;
        ComPtr<IPin> pin;
        while (pins->Next(1, &pin, nullptr) == S_OK) {
            PIN_INFO info{};
            pin->QueryPinInfo(&info);
            if (info.pFilter)
                info.pFilter->Release();
            const QString name = QString::fromStdU16String(info.achName);
            AM_MEDIA_TYPE connected{};
            if (pin->ConnectionMediaType(&connected) == S_OK) {
                const TMediaType type(connected);
                FreeMediaType(connected);
                AddText(name, Describe(type));
            } else {
                AddText(name, QStringLiteral("Not connected"));
            }
        }
    }
};

const bool registered = RegisterPageClass<TFormatPage>(CLSID_FormatPage);

} // namespace
