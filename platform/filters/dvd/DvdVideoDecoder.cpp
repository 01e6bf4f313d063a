#include "DvdVideoDecoder.h"

#include "filters/ffmpeg/StreamFormat.h"

namespace dvd {

class TDvdVideoDecoder::TSubpictureInput final : public TInputPin {
public:
    explicit TSubpictureInput(TDvdVideoDecoder *owner) : TInputPin(owner, u"SubPicture"), FOwner(owner) {}

protected:
    HRESULT CheckMediaType(const TMediaType &type) override
    {
        return type.majortype == MEDIATYPE_DVD_ENCRYPTED_PACK && type.subtype == MEDIASUBTYPE_DVD_SUBPICTURE
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT OnReceive(IMediaSample *sample) override
    {
        FOwner->ReceiveSubpicture(sample);
        return S_OK;
    }
    // A repaint held by a paused renderer must give way to the flush.
    void OnBeginFlush() override { FOwner->Output()->DeliverBeginFlush(); }
    void OnEndFlush() override
    {
        FOwner->Output()->DeliverEndFlush();
        FOwner->FlushSubpictures();
    }

private:
    TDvdVideoDecoder *FOwner;
};

TDvdVideoDecoder::TDvdVideoDecoder()
    : TVideoDecoder(CLSID_DvdVideoDecoder), FSubpictureInput(std::make_unique<TSubpictureInput>(this))
{
}

TDvdVideoDecoder::~TDvdVideoDecoder() = default;

TBasePin *TDvdVideoDecoder::Pin(int index)
{
    return index == 2 ? FSubpictureInput.get() : TVideoDecoder::Pin(index);
}

HRESULT TDvdVideoDecoder::CheckInputType(const TMediaType &type)
{
    if ((type.majortype != MEDIATYPE_DVD_ENCRYPTED_PACK && type.majortype != MEDIATYPE_Video) ||
        type.subtype != MEDIASUBTYPE_MPEG2_VIDEO || type.formattype != ff::FORMAT_LibavStream)
        return VFW_E_TYPE_NOT_ACCEPTED;
    ff::CodecParametersPtr p = ff::ParseStreamFormat(type, nullptr);
    return p && p->codec_id == AV_CODEC_ID_MPEG2VIDEO && p->width > 0 && p->height > 0 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TDvdVideoDecoder::Receive(IMediaSample *sample)
{
    TLockGuard lock(FDeliverLock);
    if (sample->GetActualDataLength() == 0)
        return Drain();
    return TVideoDecoder::Receive(sample);
}

void TDvdVideoDecoder::EndFlush()
{
    TVideoDecoder::EndFlush();
    TLockGuard lock(FSubLock);
    av_frame_unref(FLast.get());
}

void TDvdVideoDecoder::FlushSubpictures()
{
    TLockGuard lock(FSubLock);
    FSubpictures.clear();
}

void TDvdVideoDecoder::ReceiveSubpicture(IMediaSample *sample)
{
    AM_MEDIA_TYPE *type = nullptr;
    const bool control = sample->GetMediaType(&type) == S_OK && type && type->subtype == MEDIASUBTYPE_DvdSubpictureControl;
    if (type)
        DeleteMediaType(type);
    BYTE *data = nullptr;
    sample->GetPointer(&data);
    const auto size = static_cast<std::size_t>(sample->GetActualDataLength());
    if (control) {
        if (size < sizeof(TSubpictureControl))
            return;
        bool repaint = false;
        {
            TLockGuard lock(FSubLock);
            const std::uint32_t stream = FControl.Stream;
            std::memcpy(&FControl, data, sizeof FControl);
            if (FControl.Stream != stream)
                FSubpictures.clear(); // the other stream's units must not stay on screen
            repaint = FLast->data[0] != nullptr;
        }
        if (repaint) {
            // Shows the new highlight on the picture that stays (a menu's still). While
            // pictures are being delivered the next one carries it anyway: waiting here for
            // the video thread could hold back the control records behind this one.
            if (!FDeliverLock.try_lock())
                return;
            ff::FramePtr again = ff::MakeFrame();
            bool held = false;
            {
                TLockGuard lock(FSubLock);
                held = FLast->data[0] && av_frame_ref(again.get(), FLast.get()) >= 0;
            }
            if (held)
                DeliverFrame(again.get(), true);
            FDeliverLock.unlock();
        }
        return;
    }
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(sample->GetTime(&start, &stop)))
        start = 0;
    TSubpicture sub;
    if (!DecodeSubpicture(data, size, start, sub))
        return;
    TLockGuard lock(FSubLock);
    while (!FSubpictures.empty() && FSubpictures.back().Start > sub.Start)
        FSubpictures.pop_back(); // a unit from before a jump
    FSubpictures.push_back(std::move(sub));
}

const TSubpicture *TDvdVideoDecoder::Due(REFERENCE_TIME time)
{
    // The latest unit that has started; older ones are done with.
    while (FSubpictures.size() > 1 && FSubpictures[1].Start <= time)
        FSubpictures.pop_front();
    if (FSubpictures.empty() || FSubpictures.front().Start > time)
        return nullptr;
    const TSubpicture &sub = FSubpictures.front();
    if (sub.Stop >= 0 && time >= sub.Stop)
        return nullptr;
    return sub.Forced || FControl.Shown ? &sub : nullptr;
}

const AVFrame *TDvdVideoDecoder::ShapePicture(const AVFrame *frame, int64_t time)
{
    TLockGuard lock(FSubLock);
    if (frame != FLast.get() && frame->buf[0]) {
        av_frame_unref(FLast.get());
        av_frame_ref(FLast.get(), frame);
    }
    // Many MPEG-2 pictures carry no time of their own: the overlay goes by the time the
    // picture is sent out with, or it would show on the stamped pictures only.
    const TSubpicture *sub = Due(time);
    if (!sub || frame->format != AV_PIX_FMT_YUV420P)
        return frame;
    av_frame_unref(FBlended.get());
    if (av_frame_ref(FBlended.get(), frame) < 0 || av_frame_make_writable(FBlended.get()) < 0)
        return frame;
    BlendSubpicture(FBlended.get(), *sub, FControl);
    return FBlended.get();
}

} // namespace dvd
