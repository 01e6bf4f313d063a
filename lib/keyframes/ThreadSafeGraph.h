// TThreadSafeGraph: the extraction graph of one media file, file source → splitter →
// video decoder → Sample Grabber (RGB32) → Null Renderer, built by the key-frame puller
// (VxFolderKeyframePuller.h) on the thread that grabs. GetBitmap seeks, cues one frame,
// copies it into a bitmap of the frame's own size and re-grabs a blank frame up to ten
// times. The puller owns the settings and the events; at most one graph of the puller is
// current, in the unit variable `Graph`. A program may also build graphs of its own and
// grab through them on several threads at once: each graph's grabber callback counts
// into that graph alone.
//
// Bounds on the waits the engine could otherwise leave open:
// - the first frame after a seek is awaited for at most kFrameTimeoutMs, and no longer
//   than until the pause completes without one (the stream ended first); a file that never
//   delivers a frame makes GetBitmap return false (a re-grab that gets none ends the
//   re-grabs with the frame already copied);
// - every state change (pause, stop, the stop of the tear-down) is polled for at most
//   kStateTimeoutMs.
#pragma once

#include "keyframes/BCCritSec.h"
#include "keyframes/SampleGrabberCB.h"

#include "base/Mutex.h"
#include "filters/PictureScaler.h"
#include "graph/GraphTypes.h"
#include "graph/mpgConfig.h"
#include "vcl/Bitmap.h"

#include <QString>
#include <atomic>
#include <memory>
#include <climits>
#include <functional>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

class TIndexReader;
class TVxFolderKeyframePuller;

// Counts the frames the grabber has seen.
using TFrameSemaphore = std::counting_semaphore<INT_MAX>;

// What the Sample Grabber of a graph takes: RGB32 frames at their own size (GetBitmap), or
// the decoder's own pictures, scaled straight to the size asked for as they arrive
// (GetPicture), so no full-size RGB copy is ever made.
enum class TGrabFormat { Rgb32, Decoded };

class TThreadSafeGraph : public TBCCritSec {
public:
    static constexpr int kFrameTimeoutMs = 10000;
    static constexpr int kStateTimeoutMs = 5000;
    // Pause after a frame arrived before its copy is read.
    static constexpr int kCopyDelayMs = 20;
    // The pictures a recording can hold: at least one 16 x 16 macroblock on each side, at
    // most the pixels of 4096 x 2304 (so UHD and DCI 4K). A stream whose header claims
    // a picture outside these (1 x 1, 4095 x 4095) gives no frame, at once: decoding it
    // would take seconds and hundreds of megabytes, or give a one-colour picture.
    static constexpr int kMinPictureSide = 16;
    static constexpr qint64 kMaxPicturePixels = 4096 * 2304;

    // Builds the graph on the calling thread. Raises "Could not create Semaphore" and
    // "failed to initialise Com"; any other failure leaves GraphBuilder empty.
    TThreadSafeGraph(TVxFolderKeyframePuller *AOwner, const QString &Filename, const QString &IndexName,
                     TFilterSet MpegCodecSet, TGrabFormat GrabFormat = TGrabFormat::Rgb32);
    ~TThreadSafeGraph() override;

    // Grabs the frame at Position (in the owner's TimeFormat) into a new bitmap of the
    // frame's size; false, with Bitmap none, when no frame could be had: the recording
    // holds none at that time (it ends before it), or its pictures are outside the sizes
    // above.
    bool GetBitmap(qint64 Position, vcl::TBitmap *&Bitmap);
    // The same for a graph that grabs decoded pictures: the frame at Position scaled to
    // Width x Height in one step from the decoded picture; false with Picture null when
    // no frame could be had.
    bool GetPicture(qint64 Position, int Width, int Height, QImage &Picture);
    // Called by the grabber's callback with each picture it sees, on the streaming thread.
    void TakePicture(const BYTE *Data, LONG Length);

    IGraphBuilder *GraphBuilder() const { return FGraph.Get(); }
    const QString &Filename() const { return FFilename; }
    TVxFolderKeyframePuller *Owner() const { return FOwner; }
    bool HasIndexer() const { return FHasIndexer; }
    bool ApplyFrameFormat() const { return FApplyFrameFormat; }
    TGraphType GraphType() const { return FGraphType; }
    TFrameSemaphore *Semaphore() const { return FSemaphore.load(); }
    void SetSemaphore(TFrameSemaphore *Value) { FSemaphore.store(Value); }
    bool StopOnNewFrame() const { return FStopOnNewFrame; }
    void SetStopOnNewFrame(bool Value) { FStopOnNewFrame = Value; }
    TFilterSet MpegCodecSet() const { return FMpegCodecSet; }
    void SetMpegCodecSet(TFilterSet Value) { FMpegCodecSet = Value; }
    // The pause before each copy (kCopyDelayMs unless set). The stock Sample Grabber of
    // these graphs keeps a frame's bytes before it counts the frame, so a program that
    // grabs one picture per graph may leave the pause out.
    int CopyDelayMs() const { return FCopyDelayMs; }
    void SetCopyDelayMs(int Value) { FCopyDelayMs = Value; }

private:
    struct TMediaTypeDeleter {
        void operator()(AM_MEDIA_TYPE *type) const;
    };
    using TMediaTypePtr = std::unique_ptr<AM_MEDIA_TYPE, TMediaTypeDeleter>;

    // Builds source -> splitter -> decoder -> grabber -> null renderer; each step false
    // (or no pin) when the graph cannot be made.
    bool BuildGraph();
    // The file source with the file loaded: its output pin, and the type it offers.
    ComPtr<IPin> AddSource(TMediaTypePtr &sourceType);
    // The sample grabber asking for RGB32 and the null renderer: the grabber's input pin.
    ComPtr<IPin> AddGrabber(ComPtr<IBaseFilter> &grabber);
    // Renders the grabber's output, chooses the time format and reports the build.
    bool FinishBuild(IBaseFilter *grabber);
    bool ConnectFilters(IPin *source, IPin *grabberInput);
    void ConnectIndexer();
    // Drops the filters and the graph (a failed build, and the first step of the tear-down).
    void ReleaseFilters();
    void DestroyGraph();
    bool SetState(FILTER_STATE state);
    // Seeks to `position` (media time or frames), pauses and waits for the grabber.
    HRESULT SeekAndCue(LONGLONG position);
    // Seeks, cues and copies with `copy`, grabbing again while `accepted` says the copy is
    // blank; what GetBitmap and GetPicture share.
    bool Grab(qint64 Position, const std::function<bool(const AM_MEDIA_TYPE &)> &copy,
              const std::function<bool()> &accepted);
    void DrainSemaphore();
    static bool IsPictureSizeAccepted(const AM_MEDIA_TYPE &type);
    bool CopyFrame(const AM_MEDIA_TYPE &type, vcl::TBitmap *&Bitmap);
    // Media time (or frames, when the graph seeks in frames); none without a frame rate.
    std::optional<LONGLONG> ToGraphPosition(qint64 Position) const;

    bool FApplyFrameFormat = false;
    std::vector<BYTE> FCaptureBuffer; // grows, never shrinks
    QString FFilename;
    ComPtr<IGraphBuilder> FGraph;
    DWORD FGraphID = 0;
    TGraphType FGraphType = gtNone;
    bool FHasIndexer = false;
    QString FIndexName;
    TIndexReader *FIndexReader = nullptr;
    ComPtr<IBaseFilter> FDemux, FDecoder;
    TFilterSet FMpegCodecSet;
    TVxFolderKeyframePuller *FOwner;
    ComPtr<ISampleGrabber> FSampleGrabber;
    ComPtr<ISampleGrabberCB> FSampleGrabberCB;
    std::atomic<TFrameSemaphore *> FSemaphore{nullptr};
    bool FStopOnNewFrame = false;
    int FCopyDelayMs = kCopyDelayMs;
    bool FPublished = false;
    const TGrabFormat FGrabFormat;
    TMutex FPictureLock; // between the streaming thread's TakePicture and GetPicture
    TPictureScaler FScaler GUARDED_BY(FPictureLock);
    int FPictureWidth GUARDED_BY(FPictureLock) = 0;
    int FPictureHeight GUARDED_BY(FPictureLock) = 0;
    QImage FPicture GUARDED_BY(FPictureLock);
    bool FComInitialised = false;
    std::thread::id FComThread; // COM is uninitialised only on the thread that initialised it
};

// The current extraction graph, or none; assigned only by the key-frame puller.
extern std::atomic<TThreadSafeGraph *> Graph;

// The frame test of the re-grabs: true when the middle half of the bitmap holds more than
// one colour (false for no bitmap or an empty one).
bool IsFrameAccepted(const vcl::TBitmap *Bitmap);
bool IsFrameAccepted(const QImage &Picture);
