// libFuzzer target: arbitrary bytes as a file, through file source, splitter, decoders
// and colour converter into a Sample Grabber; connects, pauses, seeks twice and stops.
// Any crash, hang (libFuzzer's -timeout) or leak is a finding.
//
// Build: CC=clang CXX=clang++ cmake -DPVR_FUZZ=ON -DPVR_SANITIZE=address
//   -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link ... (so the engine itself is instrumented); run:
//   pvr_engine_fuzz -max_total_time=600 -timeout=20 corpus/
#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/Interfaces.h"
#include "dshow/Uuids.h"
#include "filters/StockFilters.h"

#include <QString>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

ComPtr<IPin> FirstPin(IBaseFilter *filter, PIN_DIRECTION direction)
{
    ComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    ComPtr<IPin> pin;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        pin->QueryDirection(&d);
        if (d == direction)
            return pin;
    }
    return nullptr;
}

void Exercise(const QString &file)
{
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, grabber, renderer;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph));
    CoCreateInstance(CLSID_FileSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source));
    CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&grabber));
    CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer));
    if (FAILED(source.As<IFileSourceFilter>()->Load(file.toStdU16String().c_str(), nullptr)))
        return;
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(grabber.Get(), u"Grabber");
    graph->AddFilter(renderer.Get(), u"Renderer");
    ComPtr<ISampleGrabber> sampleGrabber = grabber.As<ISampleGrabber>();
    AM_MEDIA_TYPE wanted{};
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_RGB32;
    sampleGrabber->SetMediaType(&wanted);
    sampleGrabber->SetBufferSamples(TRUE);
    if (FAILED(graph->Connect(FirstPin(source.Get(), PINDIR_OUTPUT).Get(), FirstPin(grabber.Get(), PINDIR_INPUT).Get())))
        return;
    graph->Render(FirstPin(grabber.Get(), PINDIR_OUTPUT).Get());
    ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    ComPtr<IMediaSeeking> seeking = graph.As<IMediaSeeking>();
    OAFilterState state;
    control->Pause();
    control->GetState(2000, &state);
    LONGLONG duration = 0;
    seeking->GetDuration(&duration);
    for (LONGLONG position : {duration / 2, LONGLONG(0)}) {
        seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        control->GetState(2000, &state);
        LONG size = 0;
        sampleGrabber->GetCurrentBuffer(&size, nullptr);
    }
    control->Stop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static com::TComInitializer com(COINIT_MULTITHREADED);
    static const std::string path = "/tmp/pvr-engine-fuzz-" + std::to_string(::getpid()) + ".bin";
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Exercise(QString::fromStdString(path));
    return 0;
}
