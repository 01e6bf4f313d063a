#include "graph/GraphTypes.h"

#include <initializer_list>

ComPtr<IPin> FindPin(IBaseFilter *Filter, _PinDirection Direction, const GUID &MajorType)
{
    if (!Filter)
        return nullptr;
    ComPtr<IEnumPins> pins;
    if (FAILED(Filter->EnumPins(&pins)) || !pins)
        return nullptr;
    ComPtr<IPin> pin;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction;
        if (FAILED(pin->QueryDirection(&direction)) || direction != Direction)
            continue;
        if (MajorType == NIL_GUID)
            return pin;
        ComPtr<IEnumMediaTypes> types;
        if (FAILED(pin->EnumMediaTypes(&types)) || !types)
            continue;
        AM_MEDIA_TYPE *type = nullptr;
        while (types->Next(1, &type, nullptr) == S_OK) {
            const bool match = type->majortype == MajorType;
            DeleteMediaType(type);
            if (match)
                return pin;
        }
    }
    return nullptr;
}

namespace {

struct TSubtypeRule {
    std::initializer_list<GUID> Subtypes;
    TGraphType Type;
    bool WantIndex;
};

} // namespace

TGraphType GetGraphType(IPin *Pin, bool &WantIndex, PAMMediaType &MediaType)
{
    WantIndex = false;
    MediaType = nullptr;
    ComPtr<IEnumMediaTypes> types;
    if (!Pin || FAILED(Pin->EnumMediaTypes(&types)) || !types)
        return gtNone;
    static const TSubtypeRule rules[] = {
        {{MEDIASUBTYPE_Avi}, gtStockAvi, false},
        {{MEDIASUBTYPE_MJPG}, gtMjpeg, false},
        {{MEDIASUBTYPE_FLV}, gtFlv, false},
        {{MEDIASUBTYPE_MPEG1Video, MEDIASUBTYPE_MPEG2_VIDEO, MEDIASUBTYPE_MPEG2_PROGRAM, MEDIASUBTYPE_MPEG2_TRANSPORT},
         gtMpeg, true},
        {{MEDIASUBTYPE_QTMovie, MEDIASUBTYPE_MOV, MEDIASUBTYPE_QTJpeg}, gtQT, false},
        {{MEDIASUBTYPE_ASF}, gtWMV, false},
        {{MEDIASUBTYPE_MP4}, gtMpeg4, false},
        {{MEDIASUBTYPE_DVRMS}, gtMSMedia, false},
    };
    AM_MEDIA_TYPE *type = nullptr;
    while (types->Next(1, &type, nullptr) == S_OK) {
        if (type->majortype == MEDIATYPE_Stream || type->majortype == MEDIATYPE_Video) {
            for (const TSubtypeRule &rule : rules) {
                for (const GUID &subtype : rule.Subtypes) {
                    if (type->subtype == subtype) {
                        WantIndex = rule.WantIndex;
                        MediaType = type;
                        return rule.Type;
                    }
                }
            }
        }
        DeleteMediaType(type);
    }
    return gtNone;
}

TGraphType GetGraphTypeFromExtension(const QString &fileExt, bool UseIndexes, PAMMediaType MediaType, bool &WantIndex)
{
    const auto setSubtype = [MediaType](const GUID &subtype) {
        if (MediaType)
            MediaType->subtype = subtype;
    };
    for (const char *ext : {".mpg", ".mpeg", ".m2v", ".mp2", ".vob", ".vro", ".ts"}) {
        if (fileExt == QLatin1String(ext)) {
            setSubtype(MEDIASUBTYPE_MPEG2_PROGRAM);
            WantIndex = UseIndexes && fileExt != QLatin1String(".vro");
            return gtMpeg;
        }
    }
    struct TExtensionRule {
        const char *Extension;
        TGraphType Type;
        GUID Subtype;
    };
    static const TExtensionRule rules[] = {
        {".mp4", gtMpeg4, MEDIASUBTYPE_MP4},
        {".wmv", gtWMV, MEDIASUBTYPE_ASF},
        {".mxf", gtMxf, MEDIASUBTYPE_MPEG2_PROGRAM},
        {".avi", gtStockAvi, MEDIASUBTYPE_Avi},
        {".mjpg", gtMjpeg, MEDIASUBTYPE_MJPG},
        {".dv", gtDV, MEDIASUBTYPE_dv25},
        {".dvr-ms", gtMSMedia, MEDIASUBTYPE_DVRMS},
        {".mkv", gtMkv, MEDIASUBTYPE_Matroska},
    };
    for (const TExtensionRule &rule : rules) {
        if (fileExt == QLatin1String(rule.Extension)) {
            setSubtype(rule.Subtype);
            return rule.Type;
        }
    }
    return gtNone;
}
