#include "outside/Positioning.h"

#include "com/ComPtr.h"
#include "outside/IndexSeeking.h"

namespace outside {

namespace {

struct TIndexedFrame {
    bool Usable = false; // an I-frame with a time and an offset
    std::int64_t Time = 0, Offset = 0;
};

std::int64_t Join(LONG high, ULONG low) { return (std::int64_t(high) << 32) | low; }

TIndexedFrame Read(IMediaIndex *index, LONG number) {
    TIndexedFrame frame;
    ComPtr<IIndexEntry> entry;
    if (FAILED(index->Get_Entry(number, &entry)) || !entry) return frame;
    VARIANT_BOOL timeValid = VARIANT_FALSE, offsetValid = VARIANT_FALSE;
    LONG high = 0;
    ULONG low = 0;
    BSTR code = nullptr;
    if (FAILED(entry->Get_IsTimeValid(&timeValid)) || FAILED(entry->Get_IsOffsetValid(&offsetValid)) ||
        FAILED(entry->Get_TypeCode(&code)))
        return frame;
    const bool isI = code && code[0] == u'I' && code[1] == 0;
    SysFreeString(code);
    if (!timeValid || !offsetValid || !isI || FAILED(entry->GetTime(&high, &low))) return frame;
    frame.Time = Join(high, low);
    if (FAILED(entry->GetOffset(&high, &low))) return frame;
    frame.Offset = Join(high, low);
    frame.Usable = true;
    return frame;
}

} // namespace

std::int64_t IndexedOffset(IMediaIndex *index, std::int64_t time) {
    LONG count = 0;
    if (!index || FAILED(index->Get_EntriesCount(&count))) return -1;
    // Entries are in presentation order, so their times rise: find the last one at or
    // before the target, then step back to an I-frame.
    LONG low = 0, high = count; // the answer lies in [low, high)
    while (high - low > 1) {
        const LONG middle = low + (high - low) / 2;
        ComPtr<IIndexEntry> entry;
        LONG h = 0;
        ULONG l = 0;
        if (FAILED(index->Get_Entry(middle, &entry)) || !entry || FAILED(entry->GetTime(&h, &l))) break;
        (Join(h, l) <= time ? low : high) = middle;
    }
    for (LONG n = low; n >= 0; --n)
        if (const TIndexedFrame frame = Read(index, n); frame.Usable && frame.Time <= time) return frame.Offset;
    for (LONG n = low + 1; n < count; ++n)
        if (const TIndexedFrame frame = Read(index, n); frame.Usable) return frame.Offset;
    return -1;
}

bool IndexAgrees(IMediaIndex *index, std::int64_t fileSize) {
    LONG count = 0;
    if (!index || FAILED(index->Get_EntriesCount(&count))) return false;
    std::int64_t lastTime = 0;
    LONG lastNumber = 0;
    bool anyTime = false, anyNumber = false;
    for (LONG n = 0; n < count; ++n) {
        ComPtr<IIndexEntry> entry;
        if (FAILED(index->Get_Entry(n, &entry)) || !entry) return false;
        VARIANT_BOOL timeValid = VARIANT_FALSE, numberValid = VARIANT_FALSE, offsetValid = VARIANT_FALSE;
        if (FAILED(entry->Get_IsTimeValid(&timeValid)) || FAILED(entry->Get_IsNumberValid(&numberValid)) ||
            FAILED(entry->Get_IsOffsetValid(&offsetValid)))
            return false;
        LONG high = 0, number = 0;
        ULONG low = 0;
        if (timeValid) {
            if (FAILED(entry->GetTime(&high, &low))) return false;
            const std::int64_t time = Join(high, low);
            if (anyTime && time <= lastTime) return false;
            lastTime = time;
            anyTime = true;
        }
        if (numberValid) {
            if (FAILED(entry->Get_Number(&number)) || (anyNumber && number <= lastNumber)) return false;
            lastNumber = number;
            anyNumber = true;
        }
        if (offsetValid) {
            if (FAILED(entry->GetOffset(&high, &low))) return false;
            const std::int64_t offset = Join(high, low);
            if (offset < 0 || (fileSize >= 0 && offset >= fileSize)) return false;
        }
    }
    return true;
}

void PositionDemuxer(ff::Demuxer &demuxer, std::int64_t time, LONG method, IMediaIndex *index) {
    switch (method) {
    case kSeekIndex:
        if (const std::int64_t offset = IndexedOffset(index, time); offset >= 0 && demuxer.SeekToByte(offset)) return;
        break; // an index that tells nothing leaves the time stamps
    case kSeekBitRate:
        if (const std::int64_t bitRate = demuxer.BitRate(); bitRate > 0) {
            // A second early, so a varying rate rarely lands past the target.
            const std::int64_t seconds = std::max<std::int64_t>(0, time / 10000000 - 1);
            if (demuxer.SeekToByte(seconds * bitRate / 8)) return;
        }
        break;
    case kSeekImpossible:
        if (demuxer.SeekToByte(0)) return;
        break;
    default:
        break;
    }
    demuxer.Seek(time);
}

} // namespace outside
