// The extended player: decoder lists from the filter mapper, the chosen video and audio
// decoders (held as pending while no graph exists) and their half-resolution setting.
#include "VxCommonPlayer.h"
#include "VxDecoderSwap.h"

#include "com/ClassRegistry.h"
#include "com/DeviceEnum.h"
#include "com/Variant.h"
#include "graph/mpgConfInt.h"
#include "outside/OutsideClasses.h"
#include "vcl/SysUtils.h"

using namespace vcl;

namespace {

constexpr DWORD MERIT_DO_NOT_USE = 0x200000;

QString ReadBagText(IPropertyBag *bag, const char16_t *name)
{
    VARIANT value;
    VariantInit(&value);
    QString text;
    if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR) text = QStringFromBSTR(value.bstrVal);
    VariantClear(&value);
    return text;
}

// The decoder-configuration mode of a decoder that can decode at half resolution: 1 for
// the Moonlight decoder, 2 for the Elecard one, 0 for any other.
int ResolutionMode(const GUID &decoder)
{
    if (decoder == CLSID_MpegVideoDecoder) return 1;
    if (decoder == CLSID_IEM2VD) return 2;
    return 0;
}

TFilterSet ResolutionFamily(int mode)
{
    return mode == 1 ? TFilterSet::Moonlight : TFilterSet::Elecard;
}

ComPtr<IBaseFilter> CreateDecoder(const GUID &clsid)
{
    ComPtr<IUnknown> unknown;
    ComPtr<IBaseFilter> filter;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                   reinterpret_cast<void **>(&unknown))))
        unknown.As(&filter);
    return filter;
}

void FillCodecList(vcl::TStringList &list, const TTypesArray &types, int typeCount)
{
    ComPtr<IFilterMapper2> mapper;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC, IID_PPV_ARGS(&mapper)))) return;
    const int pairs = std::clamp(typeCount, 0, static_cast<int>(types.size() / 2));
    ComPtr<IEnumMoniker> monikers;
    if (FAILED(mapper->EnumMatchingFilters(&monikers, 0, TRUE, MERIT_DO_NOT_USE, TRUE, static_cast<DWORD>(pairs),
                                           types.data(), nullptr, nullptr, FALSE, TRUE, 0, nullptr, nullptr,
                                           nullptr)) ||
        !monikers)
        return;
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        ComPtr<IPropertyBag> bag;
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
        GUID clsid = GUID_NULL;
        TryStringToGUID(ReadBagText(bag.Get(), u"CLSID"), clsid);
        list.AddObject(ReadBagText(bag.Get(), u"FriendlyName"), new TGuidObject(clsid));
    }
}

} // namespace

TVxCommonPlayerEx::TVxCommonPlayerEx(TComponent *AOwner) : TVxCommonPlayer(AOwner) {}

TVxCommonPlayerEx::~TVxCommonPlayerEx()
{
    ClearObjectList(FVideoCodecs);
    ClearObjectList(FAudioCodecs);
}

vcl::TStringList *TVxCommonPlayerEx::GetVideoCodecs(const TTypesArray &TypesArray, int TypeCount)
{
    ClearObjectList(FVideoCodecs);
    FillCodecList(FVideoCodecs, TypesArray, TypeCount);
    return &FVideoCodecs;
}

vcl::TStringList *TVxCommonPlayerEx::GetAudioCodecs(const TTypesArray &TypesArray, int TypeCount)
{
    ClearObjectList(FAudioCodecs);
    FillCodecList(FAudioCodecs, TypesArray, TypeCount);
    return &FAudioCodecs;
}

void TVxCommonPlayerEx::SetVideoDecoder(const GUID &Value)
{
    if (!FGraph) {
        FPendingVideoDecoder = Value;
        return;
    }
    if (Value != FVideoDecoder) {
        TVxDecoderSwap swap(FGraph.Get(), FVideoDec.Get());
        swap.RemoveOld();
        FVideoDec.Reset();
        if (ComPtr<IBaseFilter> decoder = CreateDecoder(Value)) {
            FVideoDec = decoder;
            FGraph->AddFilter(decoder.Get(), u"Video Decoder");
            if (const int mode = ResolutionMode(Value);
                mode != 0 && !SetResolution(ResolutionFamily(mode), FHalfResolution, decoder.Get())) {
                FPendingVideoDecoder = GUID_NULL;
                swap.Reconnect(decoder.Get());
                throw Exception(QStringLiteral("Could not set resolution"));
            }
            FVideoDecoder = Value;
            if (!swap.Reconnect(decoder.Get())) DebugText(QStringLiteral("Video Decoder not connected"));
        } else {
            FVideoDecoder = GUID_NULL;
        }
    }
    FPendingVideoDecoder = GUID_NULL;
}

void TVxCommonPlayerEx::SetAudioDecoder(const GUID &Value)
{
    if (!FGraph) {
        FPendingAudioDecoder = Value;
        return;
    }
    if (Value != FAudioDecoder) {
        TVxDecoderSwap swap(FGraph.Get(), FAudioDec.Get());
        swap.RemoveOld();
        FAudioDec.Reset();
        CreateFilterByClsid(Value, QStringLiteral("Audio Decoder"), FAudioDec);
        if (FAudioDec) {
            FGraph->AddFilter(FAudioDec.Get(), u"Audio Decoder");
            FAudioDecoder = Value;
            if (!swap.Reconnect(FAudioDec.Get())) DebugText(QStringLiteral("Audio Decoder not connected"));
        } else {
            FAudioDecoder = GUID_NULL;
        }
    }
    FPendingAudioDecoder = GUID_NULL;
}

void TVxCommonPlayerEx::SetHalfResolution(bool Value)
{
    if (Value == FHalfResolution) return;
    if (const int mode = ResolutionMode(FVideoDecoder)) {
        if (!SetResolution(ResolutionFamily(mode), Value, FVideoDec.Get()))
            throw Exception(QStringLiteral("Could not set resolution"));
        FHalfResolution = Value;
        return;
    }
    if (Designing()) throw Exception(QStringLiteral("Codec set does not support resolution setting"));
    FHalfResolution = Value;
}

bool TVxCommonPlayerEx::InsertDecoders()
{
    VCL_ASSERT("VxCommonPlayer", FGraph);
    bool result = true;
    auto insert = [this, &result](const GUID &chosen, ComPtr<IBaseFilter> &field, const char16_t *name, bool skip) {
        if (chosen == GUID_NULL) return;
        if (field) {
            CLSID current = GUID_NULL;
            if (SUCCEEDED(field->GetClassID(&current)) && current == chosen) return;
            FGraph->RemoveFilter(field.Get());
            field.Reset();
        }
        if (skip) return;
        field = CreateDecoder(chosen);
        if (!field) return;
        if (FAILED(FGraph->AddFilter(field.Get(), name))) {
            field.Reset();
            result = false;
        }
    };
    insert(FVideoDecoder, FVideoDec, u"Video Decoder", FSkipVideo);
    insert(FAudioDecoder, FAudioDec, u"Audio Decoder", false);
    return result;
}
