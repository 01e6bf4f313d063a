#include "DvdAudioDecoder.h"

#include "filters/ffmpeg/StreamFormat.h"

namespace dvd {

HRESULT TDvdAudioDecoder::CheckInputType(const TMediaType &type)
{
    const bool dvdType = type.subtype == MEDIASUBTYPE_DOLBY_AC3 || type.subtype == MEDIASUBTYPE_MPEG2_AUDIO ||
                         type.subtype == MEDIASUBTYPE_MPEG1Audio || type.subtype == MEDIASUBTYPE_DVD_LPCM_AUDIO;
    if ((type.majortype != MEDIATYPE_DVD_ENCRYPTED_PACK && type.majortype != MEDIATYPE_Audio) || !dvdType ||
        type.formattype != ff::FORMAT_LibavStream)
        return VFW_E_TYPE_NOT_ACCEPTED;
    ff::CodecParametersPtr p = ff::ParseStreamFormat(type, nullptr);
    return p && p->codec_type == AVMEDIA_TYPE_AUDIO && avcodec_find_decoder(p->codec_id) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TDvdAudioDecoder::Receive(IMediaSample *sample)
{
    AM_MEDIA_TYPE *attached = nullptr;
    if (sample->GetMediaType(&attached) == S_OK && attached) {
        const TMediaType type(*attached);
        DeleteMediaType(attached);
        // Another stream format from here on: what the old decoder holds is of the old one.
        if (CheckInputType(type) == S_OK && FAILED(OnInputConnected(type)))
            return S_OK;
    }
    return TAudioDecoder::Receive(sample);
}

} // namespace dvd
