// TIndexReader: a frame index of an MPEG recording, read through the index server
// (outside/IndexServer.h). The configuration library creates one per ".mlmix" file when an
// extraction graph connects a demultiplexer that seeks by index, hands the reader's media
// index to that demultiplexer, and frees the reader when the graph lets go of it. Frame
// count and media length come from the last entries of index 0; the searches walk that
// index entry by entry from a guessed position near the frame asked for.
//
// Used from the thread that builds and runs its graph; no locks. A failing server call is
// raised as vcl::Exception ("Index server call failed (0x........)"), except where noted.
//
// How the searches end where the walk alone would not:
// - GetNextFrameTime on an empty index returns -1 with indexNum 0 and FrameNum = the target.
//   When a backward walk passes entry 0 without meeting the target, FrameType is that of
//   entry 0, which the other outputs then describe.
// - GetNextIFrameTime on an empty index returns -1 with FrameNum = the frame asked for.
//   When the frame is not found even with the widest window (8192 entries), OnGopError is
//   raised and the result is -1 with FrameNum and indexNum both set to that frame number.
//   When the walk toward an I-frame leaves the index without meeting one, walking again
//   would only repeat it: the result is -1, FrameNum is the frame asked for and indexNum the
//   entry that holds it.
#pragma once

#include "graph/mpgConfig.h"

#include "com/ComPtr.h"
#include "dshow/Interfaces.h"
#include "outside/IndexServer.h"
#include "vcl/Classes.h"

#include <QString>

class TIndexReader : public vcl::TObject {
public:
    // Opens `IndexFilename`. Raises "<file name> is Not an index file" unless the name ends
    // in ".mlmix" (any case), and "Failed to create index reader" when the server is missing
    // or cannot open the file.
    explicit TIndexReader(const QString &IndexFilename);
    // A reader with no file open until IndexFilename is set; "Failed to create indexe reader"
    // when the server is missing.
    TIndexReader();
    ~TIndexReader() override;
    TIndexReader(const TIndexReader &) = delete;
    TIndexReader &operator=(const TIndexReader &) = delete;

    // One more than the largest frame number among the last 25 entries; 0 for an empty index.
    int FrameCount() const;
    // The largest media time among the last 25 entries (100 ns units); 0 for an empty index.
    qint64 MediaLength() const;
    int IndexCount() const;
    QString MediaFilename() const;
    QString MediaFileTypeCode() const;

    // The file the server has open (empty when none).
    QString IndexFilename() const;
    // Opens another file when one of that name exists (a name of no file is ignored) and
    // restarts the I-frame search window. A file the server cannot open raises; when the
    // opened file gives no index 0 there is no media index afterwards.
    void SetIndexFilename(const QString &Value);

    // Index `ID` of the open file; null when there is none of that number.
    ComPtr<IMediaIndex> GetMediaIndex(int ID) const;
    // The entry count of index `IndexNo`; -1 when it does not exist or a call fails.
    int GetEntriesCount(int IndexNo) const;

    // The entry of frame CurrentFrameNum + FrameDelta, searched from a few entries before it
    // (after it when FrameDelta is negative) in the direction of FrameDelta. Returns its
    // media time and writes back its entry number, picture type and frame number. When the
    // frame is not there, a forward walk falls back on the entry with the largest frame
    // number it passed at the end of the index; a backward one ends at entry 0.
    // Raises "Frame number exceeds capabilities of index reader" for a target outside 32 bits
    // and "error in type code" for an entry that is not "I", "B" or "P".
    qint64 GetNextFrameTime(qint64 CurrentFrameNum, qint64 FrameDelta, int &indexNum, TFrameType &FrameType,
                            qint64 &FrameNum);
    // The media time of the nearest I-frame from frame CurrentFrameNum in Direction, with its
    // entry and frame numbers written back; -1 when there is none (see above). The frame is
    // first located within a window of entries before it that widens (12, 64, 128, ... 8192)
    // each time it is not found there; the width is kept for later searches until another
    // index file is set. Raises "Frame number exceeds capabilities of index reader" for a
    // frame number outside 32 bits.
    qint64 GetNextIFrameTime(qint64 CurrentFrameNum, TDirection Direction, int &indexNum, qint64 &FrameNum);

    // Raised with this reader as Sender when a frame cannot be located in the index.
    vcl::TNotifyEvent OnGopError;
    // The demultiplexer that uses this reader's media index; set and cleared by the
    // configuration library.
    ComPtr<IBaseFilter> MyDeMux;

private:
    void ResetFrameOffset() { FFrameOffset = kFirstFrameOffset; }
    bool LocateFrame(int target, int count, int &position);
    void WidenFrameOffset();

    static constexpr int kFirstFrameOffset = 12;
    static constexpr int kWidestFrameOffset = 8192;

    ComPtr<IMIxReader> FIndexReader;
    ComPtr<IMediaIndex> FMediaIndex;
    int FFrameOffset = kFirstFrameOffset;
};
