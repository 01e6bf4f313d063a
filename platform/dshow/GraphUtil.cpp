#include "dshow/GraphUtil.h"

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter *filter)
{
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> enumerator;
    if (!filter || FAILED(filter->EnumPins(&enumerator)) || !enumerator)
        return pins;
    ComPtr<IPin> pin;
    while (enumerator->Next(1, &pin, nullptr) == S_OK)
        pins.push_back(pin);
    return pins;
}

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter *filter, PIN_DIRECTION direction)
{
    std::vector<ComPtr<IPin>> pins;
    for (const ComPtr<IPin> &pin : PinsOf(filter)) {
        PIN_DIRECTION d;
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction)
            pins.push_back(pin);
    }
    return pins;
}

ComPtr<IPin> PeerOf(IPin *pin)
{
    ComPtr<IPin> peer;
    if (pin)
        pin->ConnectedTo(&peer);
    return peer;
}

ComPtr<IBaseFilter> FilterOf(IPin *pin)
{
    ComPtr<IBaseFilter> filter;
    PIN_INFO info{};
    if (pin && SUCCEEDED(pin->QueryPinInfo(&info)))
        filter.Attach(info.pFilter);
    return filter;
}

std::vector<GUID> TypePairsOf(IPin *pin)
{
    std::vector<GUID> pairs;
    ComPtr<IEnumMediaTypes> types;
    if (!pin || FAILED(pin->EnumMediaTypes(&types)) || !types)
        return pairs;
    AM_MEDIA_TYPE *type = nullptr;
    while (types->Next(1, &type, nullptr) == S_OK) {
        pairs.push_back(type->majortype);
        pairs.push_back(type->subtype);
        DeleteMediaType(type);
    }
    return pairs;
}

QString NameOf(IBaseFilter *filter)
{
    FILTER_INFO info{};
    if (!filter || FAILED(filter->QueryFilterInfo(&info)))
        return QStringLiteral("(no filter)");
    ComPtr<IFilterGraph> graph; // QueryFilterInfo hands out a reference to the graph
    graph.Attach(info.pGraph);
    return QString::fromUtf16(info.achName);
}

QString NameOf(IPin *pin)
{
    PIN_INFO info{};
    if (!pin || FAILED(pin->QueryPinInfo(&info)))
        return QStringLiteral("(no pin)");
    ComPtr<IBaseFilter> filter;
    filter.Attach(info.pFilter);
    return NameOf(filter.Get()) + QStringLiteral(": ") + QString::fromUtf16(info.achName);
}
