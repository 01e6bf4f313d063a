#include "dshow/MediaType.h"

#include "com/Memory.h"

#include <cstring>

void *AllocMediaMemory(std::size_t size) { return CoTaskMemAlloc(size); }

void FreeMediaMemory(void *memory) { CoTaskMemFree(memory); }

void FreeMediaType(AM_MEDIA_TYPE &type)
{
    if (type.pbFormat)
        FreeMediaMemory(type.pbFormat);
    type.pbFormat = nullptr;
    type.cbFormat = 0;
    if (type.pUnk)
        type.pUnk->Release();
    type.pUnk = nullptr;
}

void DeleteMediaType(AM_MEDIA_TYPE *type)
{
    if (!type)
        return;
    FreeMediaType(*type);
    FreeMediaMemory(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE *target, const AM_MEDIA_TYPE *source)
{
    if (!target || !source)
        return E_POINTER;
    *target = *source;
    if (source->cbFormat && source->pbFormat) {
        target->pbFormat = static_cast<BYTE *>(AllocMediaMemory(source->cbFormat));
        if (!target->pbFormat) {
            target->cbFormat = 0;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
        target->pbFormat = nullptr;
        target->cbFormat = 0;
    }
    if (target->pUnk)
        target->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE *CreateMediaType(const AM_MEDIA_TYPE *source)
{
    auto *type = static_cast<AM_MEDIA_TYPE *>(AllocMediaMemory(sizeof(AM_MEDIA_TYPE)));
    if (!type)
        return nullptr;
    if (FAILED(CopyMediaType(type, source))) {
        FreeMediaMemory(type);
        return nullptr;
    }
    return type;
}

TMediaType::TMediaType(const GUID &major, const GUID &sub, const GUID &format)
    : majortype(major), subtype(sub), formattype(format)
{
}

TMediaType::TMediaType(const AM_MEDIA_TYPE &type)
    : majortype(type.majortype), subtype(type.subtype), formattype(type.formattype),
      fixedSizeSamples(type.bFixedSizeSamples != 0), temporalCompression(type.bTemporalCompression != 0),
      sampleSize(type.lSampleSize)
{
    if (type.pbFormat && type.cbFormat)
        SetFormat(type.pbFormat, type.cbFormat);
}

void TMediaType::SetFormat(const void *data, std::size_t size)
{
    const auto *bytes = static_cast<const BYTE *>(data);
    FFormat.assign(bytes, bytes + size);
}

const BITMAPINFOHEADER *TMediaType::BitmapHeader() const
{
    if (formattype == FORMAT_VideoInfo && FFormat.size() >= sizeof(VIDEOINFOHEADER))
        return &FormatAs<VIDEOINFOHEADER>()->bmiHeader;
    if (formattype == FORMAT_VideoInfo2 && FFormat.size() >= sizeof(VIDEOINFOHEADER2))
        return &FormatAs<VIDEOINFOHEADER2>()->bmiHeader;
    return nullptr;
}

AM_MEDIA_TYPE TMediaType::View() const
{
    AM_MEDIA_TYPE type{};
    type.majortype = majortype;
    type.subtype = subtype;
    type.bFixedSizeSamples = fixedSizeSamples ? TRUE : FALSE;
    type.bTemporalCompression = temporalCompression ? TRUE : FALSE;
    type.lSampleSize = sampleSize;
    type.formattype = formattype;
    type.pUnk = nullptr;
    type.cbFormat = static_cast<ULONG>(FFormat.size());
    type.pbFormat = FFormat.empty() ? nullptr : const_cast<BYTE *>(FFormat.data());
    return type;
}

HRESULT TMediaType::CopyTo(AM_MEDIA_TYPE *target) const
{
    const AM_MEDIA_TYPE view = View();
    return CopyMediaType(target, &view);
}

AM_MEDIA_TYPE *TMediaType::Create() const
{
    const AM_MEDIA_TYPE view = View();
    return CreateMediaType(&view);
}

bool TMediaType::MatchesPartial(const TMediaType &pattern) const
{
    if (pattern.majortype != GUID_NULL && pattern.majortype != majortype)
        return false;
    if (pattern.subtype != GUID_NULL && pattern.subtype != subtype)
        return false;
    if (pattern.formattype != GUID_NULL && pattern.formattype != formattype)
        return false;
    return true;
}

bool operator==(const TMediaType &a, const TMediaType &b)
{
    return a.majortype == b.majortype && a.subtype == b.subtype && a.formattype == b.formattype &&
           a.FFormat == b.FFormat;
}
