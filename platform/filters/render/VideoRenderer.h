// The video renderers: one class in three kinds. The Video Renderer shows pictures in a
// window (IVideoWindow, IBasicVideo); the Video Mixing Renderer 7 adds the mixer's output
// rectangles and the aspect-ratio mode; the Video Mixing Renderer 9 adds the colour
// controls and the alpha bitmap. Pictures of any raw format the decoders deliver are
// scaled to their place on the streaming thread and handed to the GUI thread without
// waiting for it; interface calls come from the GUI thread.
#pragma once

#include "FrameScaler.h"
#include "dshow/VideoInterfaces.h"
#include "VideoPresenter.h"

#include "dshow/PropertyPages.h"
#include "dshow/Renderer.h"

enum class TVideoRendererKind { VideoRenderer, Mixing7, Mixing9 };

class TVideoRenderer : public TBaseRenderer,
                       public IVideoWindow,
                       public IBasicVideo,
                       public IVMRMixerControl,
                       public IVMRMixerControl9,
                       public IVMRAspectRatioControl,
                       public IVMRAspectRatioControl9,
                       public IVMRMixerBitmap9,
                       public IQualProp,
                       public IVideoLateness,
                       public IVideoPointMap,
                       public ISpecifyPropertyPages {
public:
    explicit TVideoRenderer(TVideoRendererKind kind);
    PVR_FORWARD_UNKNOWN(TBaseRenderer)

    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;

    // IVideoWindow
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT put_AutoShow(LONG autoShow) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG *visible) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT SetWindowForeground(LONG focus) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height) override;
    // IBasicVideo
    HRESULT get_AvgTimePerFrame(REFERENCE_TIME *time) override;
    HRESULT GetVideoSize(LONG *width, LONG *height) override;
    HRESULT SetSourcePosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetSourcePosition(LONG *left, LONG *top, LONG *width, LONG *height) override;
    HRESULT SetDefaultSourcePosition() override;
    HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetDestinationPosition(LONG *left, LONG *top, LONG *width, LONG *height) override;
    HRESULT SetDefaultDestinationPosition() override;
    // IVMRMixerControl and IVMRMixerControl9
    HRESULT SetOutputRect(DWORD stream, const NORMALIZEDRECT *rect) override;
    HRESULT GetOutputRect(DWORD stream, NORMALIZEDRECT *rect) override;
    HRESULT SetBackgroundClr(COLORREF colour) override;
    HRESULT GetBackgroundClr(COLORREF *colour) override;
    HRESULT SetProcAmpControl(DWORD stream, VMR9ProcAmpControl *control) override;
    HRESULT GetProcAmpControl(DWORD stream, VMR9ProcAmpControl *control) override;
    HRESULT GetProcAmpControlRange(DWORD stream, VMR9ProcAmpControlRange *range) override;
    // IVMRAspectRatioControl and IVMRAspectRatioControl9
    HRESULT GetAspectRatioMode(DWORD *mode) override;
    HRESULT SetAspectRatioMode(DWORD mode) override;
    // IVMRMixerBitmap9
    HRESULT SetAlphaBitmap(const VMR9AlphaBitmap *bitmap) override;
    HRESULT UpdateAlphaBitmapParameters(const VMR9AlphaBitmap *bitmap) override;
    HRESULT GetAlphaBitmapParameters(VMR9AlphaBitmap *bitmap) override;
    // IQualProp, IVideoLateness
    HRESULT get_FramesDroppedInRenderer(int *frames) override;
    HRESULT get_FramesDrawn(int *frames) override;
    HRESULT get_AvgFrameRate(int *rate) override;
    HRESULT get_AvgSyncOffset(int *milliseconds) override;
    HRESULT get_DevSyncOffset(int *milliseconds) override;
    HRESULT get_FramesLate(int *frames) override;
    // IVideoPointMap
    HRESULT OwnerToVideo(LONG x, LONG y, LONG *videoX, LONG *videoY) override;
    // ISpecifyPropertyPages: the statistics, and the colour controls of the VMR 9.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    ~TVideoRenderer() override;
    bool QueryExtraInterface(REFIID iid, void **object) override;
    HRESULT CheckMediaType(const TMediaType &type) override;
    HRESULT DoRenderSample(IMediaSample *sample) override;
    void OnCueSample(IMediaSample *sample) override;

private:
    bool Mixing() const { return FKind != TVideoRendererKind::VideoRenderer; }
    // Connection-dependent state, taken from the pin's type when it changes.
    void FollowConnection();
    void Present(IMediaSample *sample, bool cued);
    // Window settings change: store them, then bring the widget in line on the GUI thread.
    template <class F>
    HRESULT ChangeWindow(F change);

    TVideoRendererKind FKind;
    std::shared_ptr<TVideoPresenter> FPresenter;
    TFrameScaler FScaler;      // streaming thread
    TMediaType FScalerType;    // the type FScaler was set up for
};
