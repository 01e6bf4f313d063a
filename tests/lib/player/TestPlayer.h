// A small concrete player over a plain filter graph, so the tests can drive what the
// player bases do: it builds the graph (rendering a file when given one) and runs the
// transport through the graph's media control.
#pragma once

#include "player/VxCommonPlayer.h"

#include "com/ClassRegistry.h"
#include "dshow/GraphUtil.h"
#include "dshow/Uuids.h"

#include <QString>

class TTestPlayer : public TVxCommonPlayerEx {
public:
    using TVxCommonPlayerEx::TVxCommonPlayerEx;

    // Builds the graph: with a renderer class, that renderer first; with a file, renders it.
    // The renderer kind follows the class unless `Mode` names another.
    bool Open(const QString &File = QString(), const GUID &Renderer = GUID_NULL, TVideoMode Mode = vmNone)
    {
        FFile = File;
        FRendererClass = Renderer;
        FForcedMode = Mode;
        if (!FGraph && !InitGraph()) return false;
        SetPlayerState(psPause);
        return true;
    }
    bool InitGraph() override
    {
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FGraph))))
            return false;
        if (FRendererClass != GUID_NULL) {
            if (FAILED(CoCreateInstance(FRendererClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&FVideoRenderer))))
                return false;
            FGraph->AddFilter(FVideoRenderer.Get(), u"Video Renderer");
            FVideoMode = FRendererClass == CLSID_VideoMixingRenderer9 ? vmVMR9
                         : FRendererClass == CLSID_VideoMixingRenderer ? vmVMR
                                                                       : vmVideoRender;
            if (FForcedMode != vmNone) FVideoMode = FForcedMode;
        }
        if (!FFile.isEmpty() && FAILED(FGraph->RenderFile(reinterpret_cast<const char16_t *>(FFile.utf16()), nullptr)))
            return false;
        FindRenderedFilters();
        FInitialised = true;
        const bool result = TVxCommonPlayerEx::InitGraph();
        if (FVideoRenderer) {
            AttachVideoWindow(this, ClientRect());
            SetRendererConnected(InputConnected(FVideoRenderer.Get()));
        }
        return result;
    }

    // The protected operations the tests reach.
    using TVxCommonPlayer::SetPlayerState;
    using TVxCommonPlayerEx::InsertDecoders;
    using TVxCommonPlayer::UpdateVideoPosition;
    using TVxCommonPlayer::GetVideoWindow;
    using TVxCommonPlayer::InsertAudioPostFilter;
    IBaseFilter *AudioRendererFilter() const { return FAudioRenderer.Get(); }
    void SetHooks(TOnStateChangeEvent stateUpdate, vcl::TNotifyEvent mediaLoaded, vcl::TNotifyEvent tlMediaLoaded,
                  vcl::TNotifyEvent closeC, vcl::TNotifyEvent closeT)
    {
        FOnStateUpdate = std::move(stateUpdate);
        FOnMediaLoaded = std::move(mediaLoaded);
        FOnTLMediaLoaded = std::move(tlMediaLoaded);
        FOnCloseMediaC = std::move(closeC);
        FOnCloseMediaT = std::move(closeT);
    }
    bool FrameAccurate() const { return FMpegFrameAccurate; }
    GUID PendingVideoDecoder() const { return FPendingVideoDecoder; }
    GUID PendingAudioDecoder() const { return FPendingAudioDecoder; }

    void Clear() override { SetPlayerState(psClosed); }
    bool CaptureToFile(const QString &) override { return false; }
    void GoToEnd() override {}
    void GoToStart() override {}
    void Stop() override { Control([](IMediaControl *c) { c->Stop(); }, psStop); }
    void Pause() override { Control([](IMediaControl *c) { c->Pause(); }, psPause); }
    void Play() override { Control([](IMediaControl *c) { c->Run(); }, psPlay); }
    void PlayFromTo(bool) override {}
    std::int64_t GetFrameCount() override { return 0; }
    void FastPlay(TSpeedType) override {}
    std::int64_t GetCurrentFrame() override { return 0; }
    bool MarkInAtCursor(bool, double &Position) override { Position = 0; return false; }
    bool MarkOutAtCursor(bool, double &Position) override { Position = 0; return false; }
    void SeekRelative(double) override {}
    void SeekRelativeAbs(double, vcl::TShiftState) override {}
    bool GetSelected() override { return false; }
    void SetRelativeMarkInPos(double) override {}
    void SetRelativeMarkOutPos(double) override {}
    void StepBack() override {}
    void StepForward() override {}

private:
    // The audio renderer, and the filters feeding the renderers (the decoders).
    void FindRenderedFilters()
    {
        ComPtr<IEnumFilters> filters;
        FGraph->EnumFilters(&filters);
        ComPtr<IBaseFilter> filter;
        while (filters && filters->Next(1, &filter, nullptr) == S_OK) {
            ComPtr<IBasicAudio> audio;
            if (SUCCEEDED(filter.As(&audio))) FAudioRenderer = filter;
        }
        FVideoDec = Feeding(FVideoRenderer.Get());
        FAudioDec = Feeding(FAudioRenderer.Get());
    }
    static ComPtr<IBaseFilter> Feeding(IBaseFilter *renderer)
    {
        if (!renderer) return nullptr;
        for (const ComPtr<IPin> &pin : PinsOf(renderer, PINDIR_INPUT))
            if (ComPtr<IPin> peer = PeerOf(pin.Get())) return FilterOf(peer.Get());
        return nullptr;
    }
    static bool InputConnected(IBaseFilter *filter)
    {
        for (const ComPtr<IPin> &pin : PinsOf(filter, PINDIR_INPUT))
            if (PeerOf(pin.Get())) return true;
        return false;
    }
    QString FFile;
    GUID FRendererClass = GUID_NULL;
    TVideoMode FForcedMode = vmNone;

    template <class F>
    void Control(F call, TPlayerState state)
    {
        ComPtr<IMediaControl> control;
        if (!FGraph || FAILED(FGraph.As(&control))) return;
        call(control.Get());
        OAFilterState reached;
        control->GetState(2000, &reached);
        SetPlayerState(state);
    }
};
