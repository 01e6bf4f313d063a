#include "VideoRenderer.h"

#include "Renderers.h"
#include "VideoWidget.h"

#include "dshow/TypeRefusal.h"
#include "filters/pages/PageClasses.h"

#include <QApplication>

#include <cmath>

namespace {

const CLSID &ClassOf(TVideoRendererKind kind)
{
    switch (kind) {
    case TVideoRendererKind::Mixing7: return CLSID_VideoMixingRenderer;
    case TVideoRendererKind::Mixing9: return CLSID_VideoMixingRenderer9;
    default: return CLSID_VideoRenderer;
    }
}

QString TitleOf(TVideoRendererKind kind)
{
    switch (kind) {
    case TVideoRendererKind::Mixing7: return QStringLiteral("Video Mixing Renderer");
    case TVideoRendererKind::Mixing9: return QStringLiteral("Video Mixing Renderer 9");
    default: return QStringLiteral("Video Renderer");
    }
}

HRESULT GetRect(const QRect &rect, LONG *left, LONG *top, LONG *width, LONG *height)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    *left = rect.left();
    *top = rect.top();
    *width = rect.width();
    *height = rect.height();
    return S_OK;
}

// Pictures later than this are not worth the conversion, unless nothing was shown for a while.
constexpr REFERENCE_TIME kDropLateness = 2;          // in frames
constexpr REFERENCE_TIME kAlwaysShowAfter = 5000000; // 500 ms

// Writes what `read` takes from the shared state to *out.
template <class T, class F>
HRESULT Read(T *out, const std::shared_ptr<TVideoPresenter> &presenter, F read)
{
    if (!out)
        return E_POINTER;
    *out = presenter->With(read);
    return S_OK;
}

} // namespace

TVideoRenderer::TVideoRenderer(TVideoRendererKind kind)
    : TBaseRenderer(ClassOf(kind)), FKind(kind), FPresenter(std::make_shared<TVideoPresenter>(TitleOf(kind)))
{
}

TVideoRenderer::~TVideoRenderer()
{
    // The widget lives on the GUI thread; it goes with the last queued call that holds it.
    FPresenter->OnGui([](TVideoPresenter &p) {
        if (TVideoWidget *widget = p.Widget())
            widget->deleteLater();
    });
}

bool TVideoRenderer::QueryExtraInterface(REFIID iid, void **object)
{
    using com_detail::FindInterface;
    if (FindInterface<TVideoRenderer, IVideoWindow, IBasicVideo, IQualProp, IVideoLateness, IVideoPointMap,
                      ISpecifyPropertyPages>(this, iid, object))
        return true;
    if (FKind == TVideoRendererKind::Mixing7)
        return FindInterface<TVideoRenderer, IVMRMixerControl, IVMRAspectRatioControl>(this, iid, object);
    if (FKind == TVideoRendererKind::Mixing9)
        return FindInterface<TVideoRenderer, IVMRMixerControl9, IVMRMixerControl, IVMRAspectRatioControl9,
                             IVMRMixerBitmap9>(this, iid, object);
    return false;
}

HRESULT TVideoRenderer::CheckMediaType(const TMediaType &type)
{
    QSize size;
    return TFrameScaler::Accepts(type, &size)
               ? S_OK
               : RefuseType(TTraceCategory::Renderer, "video renderer", type, "not raw video of a size and pixel format it draws");
}

void TVideoRenderer::FollowConnection()
{
    const bool connected = Input()->IsConnected();
    const TMediaType type = connected ? Input()->MediaType() : TMediaType();
    FPresenter->With([&](TVideoPresenter::TState &s) {
        s.Connected = connected;
        QSize native;
        if (!connected || !TFrameScaler::Accepts(type, &native))
            return;
        s.Geometry.Native = native;
        s.Geometry.AspectRatio = QSize();
        if (const VIDEOINFOHEADER2 *info = type.formattype == FORMAT_VideoInfo2 ? type.FormatAs<VIDEOINFOHEADER2>() : nullptr)
            if (info->dwPictAspectRatioX > 0 && info->dwPictAspectRatioY > 0)
                s.Geometry.AspectRatio = QSize(static_cast<int>(info->dwPictAspectRatioX), static_cast<int>(info->dwPictAspectRatioY));
        if (const VIDEOINFOHEADER *info = type.FormatAs<VIDEOINFOHEADER>(); info && info->AvgTimePerFrame > 0)
            s.FrameDuration = info->AvgTimePerFrame;
        // Until the application places it, the window has the picture's own size.
        if (!s.Window.PositionSet)
            s.Window.Position = QRect(QPoint(0, 0), native);
        s.Geometry.Window = s.Window.Position.size();
    });
}

template <class F>
HRESULT TVideoRenderer::ChangeWindow(F change)
{
    FollowConnection();
    const HRESULT hr = FPresenter->With([&](TVideoPresenter::TState &s) -> HRESULT {
        change(s);
        return s.Connected ? S_OK : VFW_E_NOT_CONNECTED;
    });
    // The settings are kept either way, and take effect once the pin connects.
    FPresenter->OnGui([](TVideoPresenter &p) {
        p.ApplyWindow();
        p.Repaint();
    });
    return hr;
}

HRESULT TVideoRenderer::Stop()
{
    const HRESULT hr = TBaseRenderer::Stop();
    FPresenter->With([](TVideoPresenter::TState &s) { s.HasPending = false; });
    return hr;
}

HRESULT TVideoRenderer::Pause()
{
    const bool fromStopped = State() == State_Stopped;
    const HRESULT hr = TBaseRenderer::Pause();
    FollowConnection();
    if (fromStopped)
        FPresenter->With([](TVideoPresenter::TState &s) {
            s.Stats = TPresentationStats();
            // Auto-show: a window that is about to get pictures appears.
            if (s.Window.AutoShow && s.Connected)
                s.Window.Visible = true;
        });
    FPresenter->OnGui([](TVideoPresenter &p) { p.ApplyWindow(); });
    return hr;
}

HRESULT TVideoRenderer::Run(REFERENCE_TIME start)
{
    const HRESULT hr = TBaseRenderer::Run(start);
    ComPtr<IReferenceClock> clock = Clock();
    FPresenter->With([&](TVideoPresenter::TState &s) { s.Clock = clock; });
    return hr;
}

void TVideoRenderer::OnCueSample(IMediaSample *sample) { Present(sample, true); }

HRESULT TVideoRenderer::DoRenderSample(IMediaSample *sample)
{
    Present(sample, false);
    return S_OK;
}

void TVideoRenderer::Present(IMediaSample *sample, bool cued)
{
    if (!(Input()->MediaType() == FScalerType)) {
        FollowConnection();
        FScalerType = Input()->MediaType();
        if (!FScaler.SetInput(FScalerType))
            return;
    }
    REFERENCE_TIME start = 0, stop = 0, due = -1;
    ComPtr<IReferenceClock> clock = Clock();
    if (!cued && clock && SUCCEEDED(sample->GetTime(&start, &stop))) {
        const double rate = Input()->SegmentRate() > 0 ? Input()->SegmentRate() : 1.0;
        due = StreamStart() + static_cast<REFERENCE_TIME>(static_cast<double>(start) / rate);
        REFERENCE_TIME now = 0;
        clock->GetTime(&now);
        const bool drop = FPresenter->With([&](TVideoPresenter::TState &s) {
            const bool late = now - due > kDropLateness * s.FrameDuration;
            const bool shownLately = s.Stats.LastPaint >= 0 && now - s.Stats.LastPaint < kAlwaysShowAfter;
            return late && shownLately;
        });
        if (drop) {
            FPresenter->CountDropped();
            return;
        }
    }
    QRect source, picture;
    FPresenter->With([&](TVideoPresenter::TState &s) {
        source = s.Geometry.EffectiveSource();
        picture = s.Geometry.Picture();
    });
    // Scaled to its place, within reason: a picture blown far past the window is scaled
    // the rest of the way when painted.
    QSize target = picture.size().boundedTo(QSize(4096, 4096));
    if (target.isEmpty())
        target = source.size();
    BYTE *data = nullptr;
    sample->GetPointer(&data);
    QImage image = FScaler.Scale(data, sample->GetActualDataLength(), source, target);
    if (image.isNull()) {
        FPresenter->CountDropped();
        return;
    }
    FPresenter->Hand(std::move(image), due);
}

// IVideoWindow

HRESULT TVideoRenderer::put_WindowStyle(LONG style)
{
    return ChangeWindow([&](TVideoPresenter::TState &s) { s.Window.Style = style; });
}

HRESULT TVideoRenderer::put_AutoShow(LONG autoShow)
{
    return ChangeWindow([&](TVideoPresenter::TState &s) { s.Window.AutoShow = autoShow != 0; });
}

HRESULT TVideoRenderer::put_Visible(LONG visible)
{
    return ChangeWindow([&](TVideoPresenter::TState &s) { s.Window.Visible = visible != 0; });
}

HRESULT TVideoRenderer::get_Visible(LONG *visible)
{
    if (!visible)
        return E_POINTER;
    FollowConnection();
    return FPresenter->With([&](TVideoPresenter::TState &s) {
        *visible = s.Window.Visible ? -1 : 0; // OATRUE
        return s.Connected ? S_OK : VFW_E_NOT_CONNECTED;
    });
}

HRESULT TVideoRenderer::put_Owner(OAHWND owner)
{
    QWidget *widget = owner ? owner->Widget() : nullptr;
    return ChangeWindow([&](TVideoPresenter::TState &s) {
        s.Window.Owner = widget;
        s.Window.OwnerGiven = widget != nullptr;
    });
}

HRESULT TVideoRenderer::put_MessageDrain(OAHWND drain)
{
    QWidget *widget = drain ? drain->Widget() : nullptr;
    return ChangeWindow([&](TVideoPresenter::TState &s) { s.Window.Drain = widget; });
}

HRESULT TVideoRenderer::SetWindowForeground(LONG focus)
{
    const HRESULT hr = ChangeWindow([](TVideoPresenter::TState &) {});
    FPresenter->OnGui([focus](TVideoPresenter &p) {
        if (TVideoWidget *widget = p.Widget()) {
            widget->raise();
            if (focus)
                widget->setFocus();
        }
    });
    return hr;
}

HRESULT TVideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height)
{
    if (width < 0 || height < 0)
        return E_INVALIDARG;
    return ChangeWindow([&](TVideoPresenter::TState &s) {
        s.Window.Position = QRect(left, top, width, height);
        s.Window.PositionSet = true;
        s.Geometry.Window = s.Window.Position.size();
    });
}

HRESULT TVideoRenderer::GetWindowPosition(LONG *left, LONG *top, LONG *width, LONG *height)
{
    FollowConnection();
    const auto [rect, connected] = FPresenter->With([](TVideoPresenter::TState &s) { return std::pair(s.Window.Position, s.Connected); });
    const HRESULT hr = GetRect(rect, left, top, width, height);
    return FAILED(hr) || connected ? hr : VFW_E_NOT_CONNECTED;
}

// IBasicVideo

HRESULT TVideoRenderer::get_AvgTimePerFrame(REFERENCE_TIME *time)
{
    if (!time)
        return E_POINTER;
    FollowConnection();
    return FPresenter->With([&](TVideoPresenter::TState &s) {
        *time = s.FrameDuration;
        return s.Connected ? S_OK : VFW_E_NOT_CONNECTED;
    });
}

HRESULT TVideoRenderer::GetVideoSize(LONG *width, LONG *height)
{
    if (!width || !height)
        return E_POINTER;
    FollowConnection();
    return FPresenter->With([&](TVideoPresenter::TState &s) {
        if (!s.Connected)
            return VFW_E_NOT_CONNECTED;
        *width = s.Geometry.Native.width();
        *height = s.Geometry.Native.height();
        return S_OK;
    });
}

HRESULT TVideoRenderer::SetSourcePosition(LONG left, LONG top, LONG width, LONG height)
{
    FollowConnection();
    return FPresenter->With([&](TVideoPresenter::TState &s) {
        if (!s.Connected)
            return VFW_E_NOT_CONNECTED;
        const QRect rect(left, top, width, height);
        if (width <= 0 || height <= 0 || !QRect(QPoint(0, 0), s.Geometry.Native).contains(rect))
            return E_INVALIDARG;
        s.Geometry.Source = rect;
        return S_OK;
    });
}

HRESULT TVideoRenderer::GetSourcePosition(LONG *left, LONG *top, LONG *width, LONG *height)
{
    FollowConnection();
    const auto [rect, connected] =
        FPresenter->With([](TVideoPresenter::TState &s) { return std::pair(s.Geometry.EffectiveSource(), s.Connected); });
    return connected ? GetRect(rect, left, top, width, height) : VFW_E_NOT_CONNECTED;
}

HRESULT TVideoRenderer::SetDefaultSourcePosition()
{
    FPresenter->With([](TVideoPresenter::TState &s) { s.Geometry.Source = QRect(); });
    return S_OK;
}

HRESULT TVideoRenderer::SetDestinationPosition(LONG left, LONG top, LONG width, LONG height)
{
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    return ChangeWindow([&](TVideoPresenter::TState &s) { s.Geometry.Destination = QRect(left, top, width, height); });
}

HRESULT TVideoRenderer::GetDestinationPosition(LONG *left, LONG *top, LONG *width, LONG *height)
{
    const QRect rect = FPresenter->With([](TVideoPresenter::TState &s) {
        return s.Geometry.Destination.isEmpty() ? QRect(QPoint(0, 0), s.Window.Position.size()) : s.Geometry.Destination;
    });
    return GetRect(rect, left, top, width, height);
}

HRESULT TVideoRenderer::SetDefaultDestinationPosition()
{
    return ChangeWindow([](TVideoPresenter::TState &s) { s.Geometry.Destination = QRect(); });
}

// The mixer

HRESULT TVideoRenderer::SetOutputRect(DWORD stream, const NORMALIZEDRECT *rect)
{
    if (!rect)
        return E_POINTER;
    if (stream != 0 || !(rect->right > rect->left && rect->bottom > rect->top) || !std::isfinite(rect->left) ||
        !std::isfinite(rect->top) || !std::isfinite(rect->right) || !std::isfinite(rect->bottom))
        return E_INVALIDARG;
    ChangeWindow([&](TVideoPresenter::TState &s) { s.Geometry.Output = *rect; });
    return S_OK;
}

HRESULT TVideoRenderer::GetOutputRect(DWORD stream, NORMALIZEDRECT *rect)
{
    if (!rect)
        return E_POINTER;
    if (stream != 0)
        return E_INVALIDARG;
    *rect = FPresenter->With([](TVideoPresenter::TState &s) { return s.Geometry.Output; });
    return S_OK;
}

HRESULT TVideoRenderer::SetBackgroundClr(COLORREF colour)
{
    ChangeWindow([&](TVideoPresenter::TState &s) { s.Background = colour; });
    return S_OK;
}

HRESULT TVideoRenderer::GetBackgroundClr(COLORREF *colour)
{
    return Read(colour, FPresenter, [](TVideoPresenter::TState &s) { return s.Background; });
}

HRESULT TVideoRenderer::SetProcAmpControl(DWORD stream, VMR9ProcAmpControl *control)
{
    if (!control)
        return E_POINTER;
    if (stream != 0 || control->dwSize != sizeof(VMR9ProcAmpControl))
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    ChangeWindow([&](TVideoPresenter::TState &s) {
        hr = s.ProcAmp.Set(*control);
        ++s.Version;
    });
    return hr;
}

HRESULT TVideoRenderer::GetProcAmpControl(DWORD stream, VMR9ProcAmpControl *control)
{
    if (!control)
        return E_POINTER;
    if (stream != 0 || control->dwSize != sizeof(VMR9ProcAmpControl))
        return E_INVALIDARG;
    FPresenter->With([&](TVideoPresenter::TState &s) { s.ProcAmp.Get(control); });
    return S_OK;
}

HRESULT TVideoRenderer::GetProcAmpControlRange(DWORD stream, VMR9ProcAmpControlRange *range)
{
    if (!range)
        return E_POINTER;
    if (stream != 0 || range->dwSize != sizeof(VMR9ProcAmpControlRange) || !TProcAmp::Range(range->dwProperty, range))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT TVideoRenderer::GetAspectRatioMode(DWORD *mode)
{
    return Read(mode, FPresenter, [](TVideoPresenter::TState &s) { return s.Geometry.AspectMode; });
}

HRESULT TVideoRenderer::SetAspectRatioMode(DWORD mode)
{
    if (mode != VMR_ARMODE_NONE && mode != VMR_ARMODE_LETTER_BOX)
        return E_INVALIDARG;
    ChangeWindow([&](TVideoPresenter::TState &s) { s.Geometry.AspectMode = mode; });
    return S_OK;
}

HRESULT TVideoRenderer::SetAlphaBitmap(const VMR9AlphaBitmap *bitmap)
{
    if (!bitmap)
        return E_POINTER;
    FollowConnection();
    HRESULT hr = S_OK;
    ChangeWindow([&](TVideoPresenter::TState &s) {
        hr = s.Connected ? s.Bitmap.Set(*bitmap, s.Geometry.Native) : VFW_E_NOT_CONNECTED;
    });
    return hr;
}

HRESULT TVideoRenderer::UpdateAlphaBitmapParameters(const VMR9AlphaBitmap *bitmap)
{
    if (!bitmap)
        return E_POINTER;
    HRESULT hr = S_OK;
    ChangeWindow([&](TVideoPresenter::TState &s) { hr = s.Bitmap.Update(*bitmap); });
    return hr;
}

HRESULT TVideoRenderer::GetAlphaBitmapParameters(VMR9AlphaBitmap *bitmap)
{
    return FPresenter->With([&](TVideoPresenter::TState &s) { return s.Bitmap.Get(bitmap); });
}

// Statistics

HRESULT TVideoRenderer::get_FramesDroppedInRenderer(int *frames)
{
    return Read(frames, FPresenter, [](TVideoPresenter::TState &s) { return s.Stats.Dropped; });
}

HRESULT TVideoRenderer::get_FramesDrawn(int *frames)
{
    return Read(frames, FPresenter, [](TVideoPresenter::TState &s) { return s.Stats.Drawn; });
}

HRESULT TVideoRenderer::get_AvgFrameRate(int *rate)
{
    return Read(rate, FPresenter, [](TVideoPresenter::TState &s) {
        const REFERENCE_TIME span = s.Stats.LastPaint - s.Stats.FirstPaint;
        return s.Stats.Drawn > 1 && span > 0 ? static_cast<int>((s.Stats.Drawn - 1) * 1e9 / span) : 0;
    });
}

HRESULT TVideoRenderer::get_AvgSyncOffset(int *milliseconds)
{
    return Read(milliseconds, FPresenter, [](TVideoPresenter::TState &s) {
        return s.Stats.Timed ? static_cast<int>(std::lround(s.Stats.OffsetSum / s.Stats.Timed)) : 0;
    });
}

HRESULT TVideoRenderer::get_DevSyncOffset(int *milliseconds)
{
    return Read(milliseconds, FPresenter, [](TVideoPresenter::TState &s) {
        if (s.Stats.Timed < 2)
            return 0;
        const double mean = s.Stats.OffsetSum / s.Stats.Timed;
        return static_cast<int>(std::lround(std::sqrt(std::max(0.0, s.Stats.OffsetSquares / s.Stats.Timed - mean * mean))));
    });
}

HRESULT TVideoRenderer::get_FramesLate(int *frames)
{
    return Read(frames, FPresenter, [](TVideoPresenter::TState &s) { return s.Stats.Late; });
}

HRESULT TVideoRenderer::OwnerToVideo(LONG x, LONG y, LONG *videoX, LONG *videoY)
{
    if (!videoX || !videoY)
        return E_POINTER;
    FollowConnection();
    return FPresenter->With([&](TVideoPresenter::TState &s) {
        if (!s.Connected)
            return VFW_E_NOT_CONNECTED;
        QPoint video;
        const bool inside = s.Geometry.WindowToVideo(QPoint(x, y) - s.Window.Position.topLeft(), &video);
        *videoX = video.x();
        *videoY = video.y();
        return inside ? S_OK : S_FALSE;
    });
}

HRESULT TVideoRenderer::GetPages(CAUUID *pages)
{
    return FKind == TVideoRendererKind::Mixing9 ? PagesOf(pages, {CLSID_ProcAmpPage, CLSID_VideoQualityPage})
                                                : PagesOf(pages, {CLSID_VideoQualityPage});
}
