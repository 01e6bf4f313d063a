// Building and tearing down an extraction graph.
#include "keyframes/ThreadSafeGraph.h"

#include "keyframes/VxFolderKeyframePuller.h"

#include "graph/IndexReader.h"
#include "graph/VxDecoderChooser.h"
#include "graph/VxUtils.h"
#include "graph/mpgConfInt.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"

#include <QFileInfo>
#include <chrono>
#include <memory>
#include <thread>

namespace {

bool Added(IGraphBuilder *graph, IBaseFilter *filter, const char16_t *name)
{
    return filter && SUCCEEDED(graph->AddFilter(filter, name));
}

bool Connected(IGraphBuilder *graph, IPin *output, IPin *input)
{
    return output && input && SUCCEEDED(graph->Connect(output, input));
}

// The extension as written, with its dot; empty when the name has none.
QString ExtensionOf(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

} // namespace

void TThreadSafeGraph::TMediaTypeDeleter::operator()(AM_MEDIA_TYPE *type) const { DeleteMediaType(type); }

bool TThreadSafeGraph::BuildGraph()
{
    try {
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                    IID_PPV_ARGS(&FGraph))))
            return false;
        if (FOwner->PublishGraph()) {
            AddGraphToRot(FGraph.Get(), true, FGraphID);
            FPublished = true;
        }
        TMediaTypePtr sourceType;
        const ComPtr<IPin> sourcePin = AddSource(sourceType);
        if (!sourcePin)
            return false;
        ComPtr<IBaseFilter> grabber;
        const ComPtr<IPin> grabberIn = AddGrabber(grabber);
        if (!grabberIn)
            return false;
        TIxReaderType ixReader = irNone;
        const bool chosen = AddVideoDecoderFilters(sourceType->majortype, sourceType->subtype, FOwner->HalfResolution(),
                                                   FDemux, FDecoder, ixReader, FOwner->VideoCache(),
                                                   FOwner->AudioCache(), FMpegCodecSet);
        // A container no codec family reads (gtNone: Ogg, WebM, a transport stream of
        // 192-byte packets named .m2ts...) is connected through the filters the graph finds
        // for the file's content; so is one whose family brings a decoder but no splitter
        // (QuickTime).
        if (!chosen && FGraphType != gtNone)
            return false;
        if (!FDemux && FGraphType != gtMpeg)
            FGraphType = gtNone;
        if ((FDemux && !Added(FGraph.Get(), FDemux.Get(), u"Demux")) ||
            (FDecoder && !Added(FGraph.Get(), FDecoder.Get(), u"Video Decoder")))
            return false;
        if (!ConnectFilters(sourcePin.Get(), grabberIn.Get()))
            return false;
        return FinishBuild(grabber.Get());
    } catch (...) {
        FOwner->DebugText(QStringLiteral("Exception while building the graph of ") + FFilename);
        return false;
    }
}

ComPtr<IPin> TThreadSafeGraph::AddSource(TMediaTypePtr &sourceType)
{
    ComPtr<IBaseFilter> source = CreateFilter(CLSID_FileSourceFilter, QStringLiteral("Source Filter"));
    if (!Added(FGraph.Get(), source.Get(), u"Source Filter"))
        return nullptr;
    if (ComPtr<IFileSourceFilter> loader = source.As<IFileSourceFilter>()) {
        const std::u16string name = FFilename.toStdU16String();
        loader->Load(name.c_str(), nullptr);
    }
    ComPtr<IPin> sourcePin = FindPin(source.Get(), PINDIR_OUTPUT, MEDIATYPE_Stream);
    if (!sourcePin)
        sourcePin = FindPin(source.Get(), PINDIR_OUTPUT, MEDIATYPE_Video);
    if (!sourcePin)
        return nullptr;

    bool wantIndex = false;
    PAMMediaType pinType = nullptr;
    FGraphType = GetGraphType(sourcePin.Get(), wantIndex, pinType);
    sourceType.reset(pinType);
    if (FGraphType == gtNone) {
        // A source of no known type is typed by the file's extension.
        AM_MEDIA_TYPE blank{};
        sourceType.reset(CreateMediaType(&blank));
        if (!sourceType)
            return nullptr;
        sourceType->majortype = MEDIATYPE_Stream;
        sourceType->subtype = GUID_NULL;
        FGraphType = GetGraphTypeFromExtension(ExtensionOf(FFilename), true, sourceType.get(), wantIndex);
    }
    return sourcePin;
}

ComPtr<IPin> TThreadSafeGraph::AddGrabber(ComPtr<IBaseFilter> &grabber)
{
    if (FAILED(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&grabber))) ||
        FAILED(grabber.As(&FSampleGrabber)) || !Added(FGraph.Get(), grabber.Get(), u"Sample Grabber"))
        return nullptr;
    ComPtr<IBaseFilter> renderer = FOwner->CreateFilter(CLSID_NullRenderer, QStringLiteral("Nill renderer"));
    if (!Added(FGraph.Get(), renderer.Get(), u"Nill renderer"))
        return nullptr;
    ComPtr<IPin> grabberIn = FindPin(grabber.Get(), PINDIR_INPUT, NIL_GUID);
    if (!grabberIn)
        return nullptr;
    const bool decoded = FGrabFormat == TGrabFormat::Decoded;
    // Decoded pictures are scaled in the callback as they arrive: the grabber keeps no copy.
    FSampleGrabber->SetBufferSamples(decoded ? FALSE : TRUE);
    FSampleGrabberCB = MakeComObject<TSampleGrabberCB>(FOwner, this);
    FSampleGrabber->SetCallback(FSampleGrabberCB.Get(), 1);
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    // Raw pictures come with a plain video header; compressed ones never do.
    wanted.subtype = decoded ? GUID_NULL : MEDIASUBTYPE_RGB32;
    wanted.formattype = decoded ? FORMAT_VideoInfo : GUID_NULL;
    FSampleGrabber->SetMediaType(&wanted);
    return grabberIn;
}

bool TThreadSafeGraph::FinishBuild(IBaseFilter *grabber)
{
    if (FAILED(FGraph->Render(FindPin(grabber, PINDIR_OUTPUT, NIL_GUID).Get()))) {
        if (FOwner->OnGraphBuildFailed)
            FOwner->OnGraphBuildFailed(FOwner);
        return false;
    }
    if (FOwner->TimeFormat() == tfFrames) {
        if (ComPtr<IMediaSeeking> seeking = FGraph.As<IMediaSeeking>()) {
            seeking->SetTimeFormat(&TIME_FORMAT_FRAME);
            GUID format = GUID_NULL;
            seeking->GetTimeFormat(&format);
            FApplyFrameFormat = format == TIME_FORMAT_FRAME;
        }
    }
    if (FOwner->OnGraphBuilt)
        FOwner->OnGraphBuilt(FOwner);
    return true;
}

bool TThreadSafeGraph::ConnectFilters(IPin *source, IPin *grabberIn)
{
    IGraphBuilder *graph = FGraph.Get();
    auto demuxIn = [&] { return FindPin(FDemux.Get(), PINDIR_INPUT, NIL_GUID); };
    auto demuxVideo = [&] { return FindPin(FDemux.Get(), PINDIR_OUTPUT, MEDIATYPE_Video); };
    auto decoderIn = [&] { return FindPin(FDecoder.Get(), PINDIR_INPUT, NIL_GUID); };
    auto decoderVideo = [&] { return FindPin(FDecoder.Get(), PINDIR_OUTPUT, MEDIATYPE_Video); };
    auto throughDemux = [&] {
        return Connected(graph, source, demuxIn().Get()) && Connected(graph, demuxVideo().Get(), grabberIn);
    };

    if (FGraphType == gtNone)
        return Connected(graph, source, grabberIn);
    if (FGraphType != gtMpeg)
        return throughDemux();
    switch (FMpegCodecSet) {
    case TFilterSet::Default:
        return Connected(graph, source, grabberIn);
    case TFilterSet::Moonlight:
    case TFilterSet::Elecard:
        if (FIndexName.isEmpty() || !QFileInfo::exists(FIndexName) || !throughDemux())
            return false;
        ConnectIndexer();
        return true;
    case TFilterSet::FFDShow:
    case TFilterSet::Korvel:
        return Connected(graph, source, demuxIn().Get()) && Connected(graph, demuxVideo().Get(), decoderIn().Get()) &&
               Connected(graph, decoderVideo().Get(), grabberIn);
    default:
        return false;
    }
}

void TThreadSafeGraph::ConnectIndexer()
{
    if (FIndexName.size() < 3 || FIndexReader)
        return;
    try {
        const std::u16string name = FIndexName.toStdU16String();
        SetIndexReader(FMpegCodecSet, FDemux.Get(), name.c_str(), FIndexReader);
        FHasIndexer = FIndexReader != nullptr;
    } catch (...) {
        FOwner->DebugText(QStringLiteral("Exception while attaching the index ") + FIndexName);
        delete FIndexReader;
        FIndexReader = nullptr;
        FHasIndexer = false;
        if (FOwner->OnIndexReaderFailed)
            FOwner->OnIndexReaderFailed(this);
    }
}

void TThreadSafeGraph::ReleaseFilters()
{
    if (FIndexReader)
        ReleaseIndexReader(FMpegCodecSet, FDemux.Get(), FIndexReader);
    FIndexReader = nullptr;
    FHasIndexer = false;
    if (FGraph) {
        SetState(State_Stopped);
        ComPtr<IEnumFilters> filters;
        ComPtr<IBaseFilter> filter;
        while (SUCCEEDED(FGraph->EnumFilters(&filters)) && filters->Next(1, &filter, nullptr) == S_OK)
            if (FAILED(FGraph->RemoveFilter(filter.Get())))
                break;
        if (FPublished && FGraphID != 0)
            AddGraphToRot(FGraph.Get(), false, FGraphID);
    }
    FGraph = nullptr;
    FDemux = nullptr;
    FDecoder = nullptr;
}

void TThreadSafeGraph::DestroyGraph()
{
    ReleaseFilters();
    if (FSampleGrabber)
        FSampleGrabber->SetCallback(nullptr, 0);
    FSampleGrabberCB = nullptr;
    FSampleGrabber = nullptr;
    delete FSemaphore.exchange(nullptr);
    if (FComInitialised && FComThread == std::this_thread::get_id())
        CoUninitialize();
    FComInitialised = false;
}
