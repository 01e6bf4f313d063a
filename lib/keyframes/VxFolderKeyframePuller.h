// TVxFolderKeyframePuller: a non-visual component that makes one thumbnail per media file
// of FileList. A worker thread (TKeyThread) takes the files in order, grabs the frame at
// KeyFramePosition through an extraction graph (ThreadSafeGraph.h), stretches it to
// Width x Height and queues it in BitmapList; OnExtractKeyFrame delivers each queued
// bitmap on the GUI thread. A run ends at the end of the list, at the first file that
// gives no frame, or when stopped; OnCompleted follows on the GUI thread.
//
// Threads: ExtractKeyFrames, StopExtraction and all events except the graph events belong
// to the GUI thread; properties to the thread that made the component (the GUI thread,
// unless a tool keeps one component per worker thread); each asserts it. OnGraphBuilt and
// OnGraphBuildFailed (and OnIndexReaderFailed) run on the thread that builds a graph. Locks, in the order the
// worker takes them: BitmapList, the component's lock (GetKeyFrame), the graph's lock.
//
// Ownership: the component owns the current extraction graph and the bitmaps waiting in
// BitmapList; a delivered bitmap is freed after OnExtractKeyFrame unless the handler takes
// it by setting its Bitmap argument to none. Destroying the component stops every worker
// it started, waits for them (serving their hand-overs to the GUI thread meanwhile) and
// releases its current graph.
#pragma once

#include "keyframes/BCCritSec.h"

#include "base/Mutex.h"
#include "graph/GraphTypes.h"
#include "graph/mpgConfig.h"
#include "vcl/Bitmap.h"
#include "vcl/Classes.h"
#include "vcl/Thread.h"
#include "vcl/ThreadList.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TKeyThread;
class TThreadSafeGraph;

// The workers a component has started that have not yet freed themselves.
struct TKeyWorkers {
    TMutex Lock;
    TCondition Gone;
    std::vector<TKeyThread *> Live GUARDED_BY(Lock);
};

struct TBitmapItem {
    TBitmapItem(vcl::TBitmap *ABitmap, std::uint32_t AIndex, QString AFilename, const TKeyThread *AWorker)
        : Bitmap(ABitmap), Index(AIndex), Filename(std::move(AFilename)), Worker(AWorker)
    {
    }
    ~TBitmapItem() { delete Bitmap; }
    TBitmapItem(const TBitmapItem &) = delete;
    TBitmapItem &operator=(const TBitmapItem &) = delete;

    // Owned by the item; a handler of OnExtractKeyFrame takes it by setting it to none.
    vcl::TBitmap *Bitmap = nullptr;
    std::uint32_t Index = 0; // position of the file in FileList
    QString Filename;
    // The run that made it. Only the current, unstopped run delivers: an item whose worker
    // was stopped is freed without an event even when a new run has started meanwhile.
    const TKeyThread *Worker = nullptr;
};

using TOnExtractKeyFrameEvent =
    std::function<void(vcl::TObject *Sender, vcl::TBitmap *&Bitmap, std::uint32_t Index, const QString &Filename)>;
using TOnDebugTextEvent = std::function<void(vcl::TObject *Sender, const QString &Text)>;

class TVxFolderKeyframePuller : public vcl::TComponent {
public:
    explicit TVxFolderKeyframePuller(vcl::TComponent *AOwner);
    ~TVxFolderKeyframePuller() override;

    // Starts a run over FileList. Raises "Thread is already active" while a worker is
    // referenced, "No items in position list" for an empty list.
    bool ExtractKeyFrames();
    // Asks the running worker to stop and forgets it at once.
    void StopExtraction();
    bool Active() const { return FThread != nullptr; }
    // Grabs one file on the calling thread into Bitmap (created when none), stretched to
    // Width x Height; false when the file gives no frame.
    bool GetKeyFrame(const QString &Filename, qint64 FramePosition, vcl::TBitmap *&Bitmap);
    // The frame index beside Filename (its name with IndexExt for the extension), or an
    // empty name when there is none.
    QString IndexNameFor(const QString &Filename) const;
    // Creates a filter by class identifier; notes on failure go to the debug text.
    ComPtr<IBaseFilter> CreateFilter(const GUID &aGUID, const QString &aName);

    std::uint32_t Width() const { return FWidth; }
    void SetWidth(std::uint32_t Value);
    std::uint32_t Height() const { return FHeight; }
    void SetHeight(std::uint32_t Value);
    qint64 KeyFramePosition() const { return FKeyFramePosition; }
    void SetKeyFramePosition(qint64 Value);
    TTimeFormat TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TTimeFormat Value);
    TAAFRational FrameRate() const { return FFrameRate; }
    void SetFrameRate(TAAFRational Value);
    TFilterSet MpegCodecSet() const { return FMpegCodecSet; }
    void SetMpegCodecSet(TFilterSet Value);
    bool HalfResolution() const { return FHalfResolution; }
    void SetHalfResolution(bool Value);
    std::uint8_t AudioCache() const { return FAudioCache; }
    void SetAudioCache(std::uint8_t Value);
    std::uint8_t VideoCache() const { return FVideoCache; }
    void SetVideoCache(std::uint8_t Value);
    const QString &IndexExt() const { return FIndexExt; }
    void SetIndexExt(const QString &Value);
    bool PublishGraph() const { return FPublishGraph; }
    void SetPublishGraph(bool Value);
    vcl::TThreadPriority Priority() const { return FPriority; }
    void SetPriority(vcl::TThreadPriority Value);

    // Each run works off the list as it was when ExtractKeyFrames started it.
    const QStringList &FileList() const { return FFileList; }
    void SetFileList(const QStringList &Value);
    vcl::TThreadList<std::unique_ptr<TBitmapItem>> &BitmapList() { return FBitmapList; }

    TOnExtractKeyFrameEvent OnExtractKeyFrame;
    vcl::TNotifyEvent OnCompleted;
    vcl::TNotifyEvent OnGraphBuilt;
    vcl::TNotifyEvent OnGraphBuildFailed;
    // Sender: the extraction graph whose frame index could not be attached.
    vcl::TNotifyEvent OnIndexReaderFailed;
    // Offered for applications; no path of the component raises them.
    vcl::TNotifyEvent OnFiltersNotFound;
    TOnExtractKeyFrameEvent OnNewBitmapEvent;

protected:
    virtual void DoOnExtractKeyFrame(TBitmapItem *Item);
    // Delivers every waiting item; GUI thread.
    virtual void NewBitmap();
    virtual void Clear() {}

private:
    friend class TKeyThread;
    friend class TThreadSafeGraph; // leaves its notes in the debug text
    void ThreadDone(vcl::TObject *Sender);
    void DebugText(const QString &Text);
    // The current extraction graph when it is this component's graph of Filename, else a
    // new one built on the calling thread; none when the file gives no graph.
    TThreadSafeGraph *GraphFor(const QString &Filename);
    void StopAndWaitForWorkers();
    void HomeThreadOnly() const;

    std::uint32_t FWidth = 160;
    std::uint32_t FHeight = 90;
    qint64 FKeyFramePosition = 250;
    TTimeFormat FTimeFormat = tfFrames;
    TAAFRational FFrameRate{25, 1};
    TFilterSet FMpegCodecSet = TFilterSet::FFDShow;
    bool FHalfResolution = false;
    std::uint8_t FAudioCache = 12;
    std::uint8_t FVideoCache = 12;
    QString FIndexExt = QStringLiteral(".mlmix");
    bool FPublishGraph = false;
    vcl::TThreadPriority FPriority = vcl::tpNormal;

    QStringList FFileList;
    vcl::TThreadList<std::unique_ptr<TBitmapItem>> FBitmapList;
    TBCCritSec FLock;
    TKeyThread *FThread = nullptr;
    TOnDebugTextEvent FOnDebugText; // private: the component does not expose its notes
    const std::thread::id FHomeThread = std::this_thread::get_id(); // where it was made

    // Every worker of this component that has not yet freed itself; shared with the
    // workers, which leave it as they are freed.
    std::shared_ptr<TKeyWorkers> FWorkers = std::make_shared<TKeyWorkers>();
};
