#include "graph/IndexReader.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "com/Variant.h"
#include "vcl/SysUtils.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

constexpr int kTailEntries = 25;

void Check(HRESULT hr) {
    if (FAILED(hr))
        throw vcl::Exception(QStringLiteral("Index server call failed (0x%1)")
                                 .arg(QString::number(static_cast<quint32>(hr), 16).toUpper()));
}

// Takes a BSTR out-parameter of a server call and frees it.
template <class Call>
QString TextOf(Call call) {
    BSTR text = nullptr;
    const HRESULT hr = call(&text);
    const QString result = QStringFromBSTR(text);
    SysFreeString(text);
    Check(hr);
    return result;
}

[[noreturn]] void FrameNumberTooLarge() {
    throw vcl::Exception(QStringLiteral("Frame number exceeds capabilities of index reader"));
}

bool FitsInt32(qint64 value) {
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

// The reader's view of one entry.
class TEntryView {
public:
    TEntryView() = default;
    TEntryView(IMediaIndex *index, int position) {
        Check(index->Get_Entry(position, &FEntry));
        LONG high = 0;
        ULONG low = 0;
        Check(FEntry->Get_Number(&FNumber));
        Check(FEntry->GetTime(&high, &low));
        FTime = static_cast<qint64>((static_cast<quint64>(static_cast<quint32>(high)) << 32) | low);
    }

    int Number() const { return FNumber; }
    qint64 Time() const { return FTime; }
    QString TypeCode() const {
        return TextOf([this](BSTR *t) { return FEntry->Get_TypeCode(t); });
    }
    bool IsIFrame() const { return TypeCode() == QLatin1String("I"); }
    TFrameType FrameType() const {
        const QString code = TypeCode();
        if (code == QLatin1String("I")) return ftI;
        if (code == QLatin1String("B")) return ftB;
        if (code == QLatin1String("P")) return ftP;
        throw vcl::Exception(QStringLiteral("error in type code"));
    }

private:
    ComPtr<IIndexEntry> FEntry;
    LONG FNumber = 0;
    qint64 FTime = 0;
};

int EntriesCount(IMediaIndex *index) {
    LONG count = 0;
    Check(index->Get_EntriesCount(&count));
    return std::max<LONG>(count, 0);
}

int Clamp(qint64 position, int count) { return int(std::clamp<qint64>(position, 0, count - 1)); }

template <class I>
ComPtr<I> CreateServer() {
    ComPtr<I> server;
    if (FAILED(CoCreateInstance(CLASS_MIxReader, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&server))))
        server = nullptr;
    return server;
}

} // namespace

TIndexReader::TIndexReader(const QString &IndexFilename) {
    const QString name = IndexFilename.mid(IndexFilename.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot).toLower() != QLatin1String(".mlmix"))
        throw vcl::Exception(name + QStringLiteral(" is Not an index file"));
    try {
        FIndexReader = CreateServer<IMIxReader>();
        if (!FIndexReader) Check(REGDB_E_CLASSNOTREG);
        BSTR text = SysAllocQString(IndexFilename);
        const HRESULT hr = FIndexReader->Set_IndexFileName(text);
        SysFreeString(text);
        Check(hr);
        Check(FIndexReader->Get_Index(0, &FMediaIndex));
        ResetFrameOffset();
    } catch (const vcl::Exception &) {
        throw vcl::Exception(QStringLiteral("Failed to create index reader"));
    }
}

TIndexReader::TIndexReader() {
    ComPtr<IMIxReader2> server = CreateServer<IMIxReader2>();
    if (!server) throw vcl::Exception(QStringLiteral("Failed to create indexe reader"));
    FIndexReader = server;
    ResetFrameOffset();
}

TIndexReader::~TIndexReader() = default;

int TIndexReader::FrameCount() const {
    const int count = EntriesCount(FMediaIndex.Get());
    int result = 0;
    for (int i = std::max(0, count - kTailEntries); i < count; ++i) {
        LONG number = 0;
        ComPtr<IIndexEntry> entry;
        Check(FMediaIndex->Get_Entry(i, &entry));
        Check(entry->Get_Number(&number));
        // Frames are numbered from 0, so a lone frame 0 still counts as one frame.
        if (number >= result) result = number == std::numeric_limits<LONG>::max() ? number : number + 1;
    }
    return result;
}

qint64 TIndexReader::MediaLength() const {
    const int count = EntriesCount(FMediaIndex.Get());
    qint64 result = 0;
    for (int i = std::max(0, count - kTailEntries); i < count; ++i) {
        const qint64 time = TEntryView(FMediaIndex.Get(), i).Time();
        if (i == std::max(0, count - kTailEntries) || time > result) result = time;
    }
    return result;
}

int TIndexReader::IndexCount() const {
    LONG count = 0;
    Check(FIndexReader->Get_IndexesCount(&count));
    return count;
}

QString TIndexReader::MediaFilename() const {
    return TextOf([this](BSTR *t) { return FIndexReader->Get_MediaFileName(t); });
}

QString TIndexReader::MediaFileTypeCode() const {
    return TextOf([this](BSTR *t) { return FIndexReader->Get_MediaFileTypeCode(t); });
}

QString TIndexReader::IndexFilename() const {
    return TextOf([this](BSTR *t) { return FIndexReader->Get_IndexFileName(t); });
}

void TIndexReader::SetIndexFilename(const QString &Value) {
    if (!QFileInfo(Value).isFile()) return;
    BSTR text = SysAllocQString(Value);
    const HRESULT hr = FIndexReader->Set_IndexFileName(text);
    SysFreeString(text);
    Check(hr);
    if (FAILED(FIndexReader->Get_Index(0, &FMediaIndex))) FMediaIndex = nullptr;
    ResetFrameOffset();
}

ComPtr<IMediaIndex> TIndexReader::GetMediaIndex(int ID) const {
    ComPtr<IMediaIndex> index;
    if (FAILED(FIndexReader->Get_Index(ID, &index))) index = nullptr;
    return index;
}

int TIndexReader::GetEntriesCount(int IndexNo) const {
    ComPtr<IMediaIndex> index;
    LONG count = 0;
    if (FAILED(FIndexReader->Get_Index(IndexNo, &index)) || !index || FAILED(index->Get_EntriesCount(&count)))
        return -1;
    return count;
}

qint64 TIndexReader::GetNextFrameTime(qint64 CurrentFrameNum, qint64 FrameDelta, int &indexNum, TFrameType &FrameType,
                                      qint64 &FrameNum) {
    VCL_ASSERT("IndexReader", FMediaIndex);
    qint64 target = 0;
    if (__builtin_add_overflow(CurrentFrameNum, FrameDelta, &target) || !FitsInt32(target)) FrameNumberTooLarge();
    const int direction = FrameDelta < 0 ? -1 : 1;
    const int count = EntriesCount(FMediaIndex.Get());
    if (count == 0) {
        indexNum = 0;
        FrameNum = target;
        return -1;
    }

    qint64 result = -1;
    TEntryView last, largest;
    bool haveLargest = false;
    for (int i = Clamp(target - qint64(FFrameOffset) * direction, count); i >= 0 && i < count; i += direction) {
        last = TEntryView(FMediaIndex.Get(), i);
        FrameNum = last.Number();
        indexNum = i;
        result = last.Time();
        if (!haveLargest || last.Number() > largest.Number()) {
            largest = last;
            haveLargest = true;
        }
        if (last.Number() == target) {
            FrameType = last.FrameType();
            return result;
        }
        if (i == count - 1) { // the end of the index: fall back on the latest frame passed
            FrameNum = largest.Number();
            result = largest.Time();
            FrameType = largest.FrameType();
            if (direction > 0) return result;
        }
    }
    FrameType = last.FrameType(); // a backward walk ended at entry 0
    return result;
}

bool TIndexReader::LocateFrame(int target, int count, int &position) {
    for (;;) {
        position = Clamp(qint64(target) - FFrameOffset, count);
        for (int misses = 0;;) {
            if (TEntryView(FMediaIndex.Get(), position).Number() == target) return true;
            if (++misses > FFrameOffset + 1) break;
            // Past the end the walk stays on the last entry, which cannot match any more.
            if (position == count - 1) break;
            ++position;
        }
        if (FFrameOffset >= kWidestFrameOffset) return false;
        WidenFrameOffset();
    }
}

void TIndexReader::WidenFrameOffset() {
    FFrameOffset = FFrameOffset == kFirstFrameOffset ? 64 : std::min(FFrameOffset * 2, kWidestFrameOffset);
}

qint64 TIndexReader::GetNextIFrameTime(qint64 CurrentFrameNum, TDirection Direction, int &indexNum, qint64 &FrameNum) {
    indexNum = 0;
    FrameNum = 0;
    if (!FMediaIndex) return -1;
    if (!FitsInt32(CurrentFrameNum)) FrameNumberTooLarge();
    const int target = int(CurrentFrameNum);
    const bool forward = Direction > 0;
    const int count = EntriesCount(FMediaIndex.Get());
    if (count == 0) {
        FrameNum = target;
        return -1;
    }

    int located = 0;
    if (!LocateFrame(target, count, located)) {
        FrameNum = target;
        indexNum = target;
        if (OnGopError) OnGopError(this);
        return -1;
    }
    // Step off the frame: from an I-frame to its neighbour; from another frame back over
    // the frames that may precede it in its group, so the walk meets the group's I-frame.
    const bool onIFrame = TEntryView(FMediaIndex.Get(), located).IsIFrame();
    qint64 position = located + (onIFrame ? (forward ? 1 : -2) : (forward ? -2 : 2));
    if (position > count - 13) {
        position = count - 1;
        FrameNum = target;
        if (forward) return -1;
    }
    if (position < 0) {
        position = 0;
        FrameNum = target;
        if (!forward) return -1;
    }
    const int step = forward ? 1 : -1;
    for (int i = int(position); i >= 0 && i < count; i += step) {
        const TEntryView entry(FMediaIndex.Get(), i);
        indexNum = i;
        FrameNum = entry.Number();
        if (entry.IsIFrame()) return entry.Time();
    }
    FrameNum = target;
    indexNum = located;
    return -1;
}
