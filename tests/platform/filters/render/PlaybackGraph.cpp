#include "PlaybackGraph.h"

#include "com/ClassRegistry.h"
#include "dshow/Uuids.h"
#include "dshow/VideoInterfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

HRESULT TPlaybackGraph::Build(REFCLSID renderer, const QString &file)
{
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Graph));
    if (FAILED(hr))
        return hr;
    hr = CoCreateInstance(renderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Renderer));
    if (FAILED(hr))
        return hr;
    Graph->AddFilter(Renderer.Get(), u"Video Renderer");
    Control = Graph.As<IMediaControl>();
    const std::u16string path = file.toStdU16String();
    return Graph->RenderFile(path.c_str(), nullptr);
}

bool TPlaybackGraph::Cue(TOwnerWidget &owner)
{
    ComPtr<IQualProp> quality = Renderer.As<IQualProp>();
    Control->Pause();
    OAFilterState state = State_Stopped;
    if (Control->GetState(10000, &state) != S_OK || state != State_Paused)
        return false;
    // The cued picture is handed over by a queued call; once it ran, the window repaints.
    return PumpUntil([&] {
        int drawn = 0;
        quality->get_FramesDrawn(&drawn);
        return drawn > 0;
    }, 5000) && (PumpFor(50), owner.isVisible());
}

QImage Grab(QWidget &owner)
{
    return owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
