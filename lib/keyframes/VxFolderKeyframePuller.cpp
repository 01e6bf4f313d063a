#include "keyframes/VxFolderKeyframePuller.h"

#include "keyframes/KeyThread.h"
#include "keyframes/ThreadSafeGraph.h"

#include "base/Trace.h"
#include "com/ClassRegistry.h"
#include "vcl/Canvas.h"
#include "vcl/GuiThread.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>

using vcl::Exception;

namespace {

const char *const kUnit = "VxFolderKeyframePuller";

// Runs and deliveries belong to the GUI thread, where the worker hands its bitmaps over.
void GuiOnly() { vcl::AssertGuiThread(kUnit); }

} // namespace

void TVxFolderKeyframePuller::HomeThreadOnly() const
{
    if (std::this_thread::get_id() != FHomeThread)
        vcl::AssertFailed(kUnit, "called off the component's thread");
}

TVxFolderKeyframePuller::TVxFolderKeyframePuller(vcl::TComponent *AOwner) : vcl::TComponent(AOwner) {}

TVxFolderKeyframePuller::~TVxFolderKeyframePuller()
{
    Destroying();
    StopAndWaitForWorkers();
    if (TThreadSafeGraph *current = Graph.load(); current && current->Owner() == this) {
        Graph.store(nullptr);
        delete current;
    }
    FBitmapList.LockList().clear();
    FBitmapList.UnlockList();
}

void TVxFolderKeyframePuller::SetWidth(std::uint32_t Value)
{
    HomeThreadOnly();
    TCritSecLock lock(FLock);
    if (Value == FWidth)
        return;
    if (Value < 16 || Value > 1920)
        throw Exception(QStringLiteral("Bitmap width must be between 16 and 1920"));
    FWidth = Value;
}

void TVxFolderKeyframePuller::SetHeight(std::uint32_t Value)
{
    HomeThreadOnly();
    TCritSecLock lock(FLock);
    if (Value == FHeight)
        return;
    if (Value < 16 || Value > 1080)
        throw Exception(QStringLiteral("Bitmap height must be between 16 and 1080"));
    FHeight = Value;
}

void TVxFolderKeyframePuller::SetKeyFramePosition(qint64 Value)
{
    HomeThreadOnly();
    FKeyFramePosition = Value;
}

void TVxFolderKeyframePuller::SetFrameRate(TAAFRational Value)
{
    HomeThreadOnly();
    FFrameRate = Value;
}

void TVxFolderKeyframePuller::SetMpegCodecSet(TFilterSet Value)
{
    HomeThreadOnly();
    FMpegCodecSet = Value;
}

void TVxFolderKeyframePuller::SetHalfResolution(bool Value)
{
    HomeThreadOnly();
    FHalfResolution = Value;
}

void TVxFolderKeyframePuller::SetAudioCache(std::uint8_t Value)
{
    HomeThreadOnly();
    FAudioCache = Value;
}

void TVxFolderKeyframePuller::SetVideoCache(std::uint8_t Value)
{
    HomeThreadOnly();
    FVideoCache = Value;
}

void TVxFolderKeyframePuller::SetIndexExt(const QString &Value)
{
    HomeThreadOnly();
    FIndexExt = Value;
}

void TVxFolderKeyframePuller::SetFileList(const QStringList &Value)
{
    HomeThreadOnly();
    FFileList = Value;
}

void TVxFolderKeyframePuller::SetTimeFormat(TTimeFormat Value)
{
    HomeThreadOnly();
    if (Value == FTimeFormat)
        return;
    if (Graph.load())
        throw Exception(QStringLiteral("Graph is already active"));
    FTimeFormat = Value;
}

void TVxFolderKeyframePuller::SetPublishGraph(bool Value)
{
    HomeThreadOnly();
    if (Value == FPublishGraph)
        return;
    if (Graph.load())
        throw Exception(QStringLiteral("Graph is already active"));
    FPublishGraph = Value;
}

void TVxFolderKeyframePuller::SetPriority(vcl::TThreadPriority Value)
{
    HomeThreadOnly();
    if (Value == FPriority)
        return;
    if (FThread)
        throw Exception(QStringLiteral("Thread is still running"));
    FPriority = Value;
}

bool TVxFolderKeyframePuller::ExtractKeyFrames()
{
    GuiOnly();
    if (FThread)
        throw Exception(QStringLiteral("Thread is already active"));
    TCritSecLock lock(FLock);
    if (FFileList.isEmpty())
        throw Exception(QStringLiteral("No items in position list"));
    TKeyThread *worker = nullptr;
    try {
        worker = new TKeyThread(this, FFileList, FKeyFramePosition);
    } catch (...) {
        throw Exception(QStringLiteral("Could not create Thread"));
    }
    worker->SetPriority(FPriority);
    worker->OnTerminate = [this](vcl::TObject *Sender) { ThreadDone(Sender); };
    worker->StartTime = 0;
    FThread = worker;
    worker->Start();
    return true;
}

void TVxFolderKeyframePuller::StopExtraction()
{
    GuiOnly();
    if (FThread)
        FThread->Terminate();
    FThread = nullptr;
}

void TVxFolderKeyframePuller::ThreadDone(vcl::TObject *Sender)
{
    if (FThread == Sender)
        FThread = nullptr;
    if (ComponentState().Contains(vcl::csDestroying))
        return;
    if (OnCompleted)
        OnCompleted(this);
}

void TVxFolderKeyframePuller::DoOnExtractKeyFrame(TBitmapItem *Item)
{
    if (OnExtractKeyFrame)
        OnExtractKeyFrame(this, Item->Bitmap, Item->Index, Item->Filename);
}

void TVxFolderKeyframePuller::NewBitmap()
{
    GuiOnly();
    std::vector<std::unique_ptr<TBitmapItem>> &items = FBitmapList.LockList();
    while (!items.empty()) {
        // The item (and its bitmap, unless the handler takes it) goes when this scope ends.
        std::unique_ptr<TBitmapItem> item = std::move(items.front());
        items.erase(items.begin());
        if (FThread && item->Worker == FThread && !FThread->Terminated() &&
            !ComponentState().Contains(vcl::csDestroying)) {
            try {
                DoOnExtractKeyFrame(item.get());
            } catch (...) {
                FBitmapList.UnlockList();
                throw;
            }
        }
    }
    FBitmapList.UnlockList();
}

QString TVxFolderKeyframePuller::IndexNameFor(const QString &Filename) const
{
    const QFileInfo info(Filename);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() && !Filename.endsWith(u'.') ? Filename : Filename.left(Filename.size() - suffix.size() - 1);
    const QString name = base + FIndexExt;
    return QFileInfo::exists(name) ? name : QString();
}

TThreadSafeGraph *TVxFolderKeyframePuller::GraphFor(const QString &Filename)
{
    TCritSecLock lock(FLock);
    TThreadSafeGraph *current = Graph.load();
    // A graph another component made is not reused: its settings and events are that
    // component's, and it frees the graph when it goes.
    if (!current || current->Filename() != Filename || current->Owner() != this) {
        if (current) {
            Graph.store(nullptr);
            delete current;
        }
        current = new TThreadSafeGraph(this, Filename, IndexNameFor(Filename), FMpegCodecSet);
        current->SetStopOnNewFrame(true);
        Graph.store(current);
        if (OnGraphBuilt)
            OnGraphBuilt(this);
    }
    return current->GraphBuilder() ? current : nullptr;
}

bool TVxFolderKeyframePuller::GetKeyFrame(const QString &Filename, qint64 FramePosition, vcl::TBitmap *&Bitmap)
{
    TCritSecLock lock(FLock);
    TThreadSafeGraph *current = GraphFor(Filename);
    if (!current)
        return false;

    TCritSecLock graphLock(*current);
    vcl::TBitmap *frame = nullptr;
    const bool grabbed = current->GetBitmap(FramePosition, frame);
    std::unique_ptr<vcl::TBitmap> owned(frame);
    if (grabbed) {
        if (!Bitmap)
            Bitmap = new vcl::TBitmap;
        Bitmap->SetSize(static_cast<int>(FWidth), static_cast<int>(FHeight));
        if (frame)
            Bitmap->Canvas()->StretchDraw(vcl::TRect{0, 0, static_cast<int>(FWidth), static_cast<int>(FHeight)}, frame);
    }
    return grabbed;
}

ComPtr<IBaseFilter> TVxFolderKeyframePuller::CreateFilter(const GUID &aGUID, const QString &aName)
{
    ComPtr<IBaseFilter> filter;
    try {
        if (FAILED(CoCreateInstance(aGUID, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&filter))))
            filter = nullptr;
        if (!filter)
            DebugText(aName + QStringLiteral(" not created"));
    } catch (...) {
        filter = nullptr;
        DebugText(QStringLiteral("Exception while creating ") + aName);
    }
    return filter;
}

void TVxFolderKeyframePuller::DebugText(const QString &Text)
{
    PVR_TRACE(Puller, "%s", qUtf8Printable(Text));
    if (FOnDebugText)
        FOnDebugText(this, Text);
}

void TVxFolderKeyframePuller::StopAndWaitForWorkers()
{
    FThread = nullptr;
    TLockGuard lock(FWorkers->Lock);
    for (TKeyThread *worker : FWorkers->Live)
        worker->Terminate();
    // A worker may be waiting for the GUI thread (delivery, its end notice): serve those
    // hand-overs between short waits until every worker has freed itself. Each worker's
    // own waits are bounded (see ThreadSafeGraph.h), so this wait ends.
    while (!FWorkers->Live.empty()) {
        FWorkers->Gone.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        vcl::TThread::CheckSynchronize();
        lock.lock();
    }
}
