#include "ColourConverter.h"

#include "dshow/TypeRefusal.h"
#include "filters/ffmpeg/StreamFormat.h"

extern "C" {
#include <libavutil/imgutils.h>
}

TColourConverter::TColourConverter() : TTransformFilter(CLSID_StockColourConverter) {}

HRESULT TColourConverter::CheckInputType(const TMediaType &type)
{
    AVPixelFormat format;
    bool fullRange;
    const VIDEOINFOHEADER *info = type.FormatAs<VIDEOINFOHEADER>();
    if (type.majortype != MEDIATYPE_Video || type.formattype != FORMAT_VideoInfo || !info ||
        !ff::ParseRawVideoSubtype(type.subtype, &format, &fullRange))
        return RefuseType(TTraceCategory::Decoder, "colour converter", type, "not raw video of a known pixel format");
    const LONG width = info->bmiHeader.biWidth, height = info->bmiHeader.biHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return RefuseType(TTraceCategory::Decoder, "colour converter", type, "picture size out of range");
    if (!sws_isSupportedInput(format))
        return RefuseType(TTraceCategory::Decoder, "colour converter", type, "pixel format not convertible");
    return S_OK;
}

HRESULT TColourConverter::OnInputConnected(const TMediaType &type)
{
    const VIDEOINFOHEADER *info = type.FormatAs<VIDEOINFOHEADER>();
    AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED;
    ff::ParseRawVideoSubtype(type.subtype, &FFormat, &FFullRange, &colourSpace);
    FConverter.SetColourSpace(colourSpace);
    FWidth = info->bmiHeader.biWidth;
    FHeight = info->bmiHeader.biHeight;
    FFrameDuration = info->AvgTimePerFrame;
    return S_OK;
}

HRESULT TColourConverter::GetOutputType(int index, TMediaType *type)
{
    if (index != 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = TMediaType(MEDIATYPE_Video, MEDIASUBTYPE_RGB32, FORMAT_VideoInfo);
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, FWidth, FHeight};
    info.rcTarget = info.rcSource;
    info.AvgTimePerFrame = FFrameDuration;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = FWidth;
    info.bmiHeader.biHeight = FHeight; // positive: bottom-up rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(FWidth) * static_cast<DWORD>(FHeight) * 4;
    type->sampleSize = info.bmiHeader.biSizeImage;
    type->SetFormat(&info, sizeof info);
    return S_OK;
}

void TColourConverter::DecideBufferSize(ALLOCATOR_PROPERTIES *props)
{
    props->cBuffers = 3;
    props->cbBuffer = FWidth * FHeight * 4 + ff::kConverterSlack;
}

HRESULT TColourConverter::Receive(IMediaSample *sample)
{
    BYTE *in = nullptr;
    sample->GetPointer(&in);
    uint8_t *planes[4];
    int strides[4];
    const int needed = av_image_get_buffer_size(FFormat, FWidth, FHeight, 1);
    if (needed <= 0 || sample->GetActualDataLength() < needed ||
        av_image_fill_arrays(planes, strides, in, FFormat, FWidth, FHeight, 1) < 0)
        return S_OK; // a short picture is dropped, not passed on half-made

    ComPtr<IMediaSample> out;
    HRESULT hr = Output()->GetDeliveryBuffer(&out);
    if (FAILED(hr))
        return hr;
    BYTE *buffer = nullptr;
    out->GetPointer(&buffer);
    if (!FConverter.ToBgra(planes, strides, FWidth, FHeight, FFormat, FFullRange, buffer, FWidth * 4, true))
        return E_FAIL;
    out->SetActualDataLength(FWidth * FHeight * 4);
    REFERENCE_TIME start = 0, stop = 0;
    if (SUCCEEDED(sample->GetTime(&start, &stop)))
        out->SetTime(&start, &stop);
    out->SetSyncPoint(TRUE);
    out->SetDiscontinuity(sample->IsDiscontinuity() == S_OK ? TRUE : FALSE);
    hr = Output()->Deliver(out.Get());
    return hr;
}
