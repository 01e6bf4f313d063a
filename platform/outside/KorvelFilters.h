// Stand-ins for the Korvel MPEG-2 splitter (CLSID_mp2Split, IMpegSplitter) and AVI
// splitter (CLSID_AviSplit, IAviSplitter): read-ahead queue sizes, and for the MPEG-2
// splitter how it indexes the file it reads.
#pragma once

#include "base/Mutex.h"
#include "dshow/ConfigInterfaces.h"
#include "filters/Splitter.h"

#include <QString>

namespace outside {

// Queue sizes (samples) a new splitter starts with, and the largest accepted.
inline constexpr DWORD kDefaultCacheSize = 8;
inline constexpr DWORD kMaxCacheSize = 255;
// IMpegSplitter index modes.
enum TKorvelIndexMode : LONG { kIndexOnConnect = 0, kIndexFile = 1, kUseBitRate = 2, kNoSeeking = 3, kBuiltIn = 4 };

// The two queue sizes, checked together: neither changes unless both are accepted.
class TCacheSizes {
public:
    HRESULT Get(DWORD *video, DWORD *audio);
    HRESULT Set(const DWORD *video, const DWORD *audio);
    // The size of the video or the audio queues, taken when streaming starts.
    std::size_t Capacity(bool video);

private:
    TMutex FLock;
    DWORD FVideo GUARDED_BY(FLock) = kDefaultCacheSize;
    DWORD FAudio GUARDED_BY(FLock) = kDefaultCacheSize;
};

class TKorvelMpegSplitter : public TSplitter, public IMpegSplitter {
public:
    TKorvelMpegSplitter();
    PVR_FORWARD_UNKNOWN(TSplitter)

    HRESULT SetIndexName(LPCOLESTR name) override;
    HRESULT GetIndexName(BSTR *name) override;
    HRESULT SetIndexExt(LPCOLESTR extension) override;
    HRESULT GetIndexExt(BSTR *extension) override;
    HRESULT GetIndexMode(LONG *mode) override;
    HRESULT SetIndexMode(LONG mode) override;
    HRESULT GetCacheSize(DWORD *video, DWORD *audio) override { return FCache.Get(video, audio); }
    HRESULT SetCacheSize(const DWORD *video, const DWORD *audio) override { return FCache.Set(video, audio); }
    // The cache page and the format page.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    std::size_t QueueCapacity(bool video) override { return FCache.Capacity(video); }
    // By the index mode: the file's own time stamps stand for the index the splitter
    // keeps; bit rate; or no seeking at all.
    void PositionReader(ff::Demuxer &demuxer, int64_t time) override;

    TMutex FIndexLock;
    QString FIndexName GUARDED_BY(FIndexLock);
    QString FIndexExt GUARDED_BY(FIndexLock) = QStringLiteral(".idx");
    LONG FIndexMode GUARDED_BY(FIndexLock) = kBuiltIn;
    TCacheSizes FCache;
};

class TKorvelAviSplitter : public TSplitter, public IAviSplitter {
public:
    TKorvelAviSplitter();
    PVR_FORWARD_UNKNOWN(TSplitter)

    HRESULT GetCacheSize(DWORD *video, DWORD *audio) override { return FCache.Get(video, audio); }
    HRESULT SetCacheSize(const DWORD *video, const DWORD *audio) override { return FCache.Set(video, audio); }
    // The cache page and the format page.
    HRESULT GetPages(CAUUID *pages) override;

protected:
    bool QueryExtraInterface(REFIID iid, void **object) override;
    std::size_t QueueCapacity(bool video) override { return FCache.Capacity(video); }

    TCacheSizes FCache;
};

} // namespace outside
