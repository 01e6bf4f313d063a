#include "outside/KorvelFilters.h"

#include "filters/pages/PageClasses.h"

#include "outside/IndexSeeking.h"
#include "outside/OutsideClasses.h"
#include "outside/Positioning.h"

namespace outside {

namespace {

HRESULT PutText(const QString &text, BSTR *out) {
    if (!out) return E_POINTER;
    *out = SysAllocQString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

HRESULT TCacheSizes::Get(DWORD *video, DWORD *audio) {
    if (!video || !audio) return E_POINTER;
    TLockGuard lock(FLock);
    *video = FVideo;
    *audio = FAudio;
    return S_OK;
}

HRESULT TCacheSizes::Set(const DWORD *video, const DWORD *audio) {
    if (!video || !audio) return E_POINTER;
    // A queue needs room for at least one sample.
    if (*video < 1 || *video > kMaxCacheSize || *audio < 1 || *audio > kMaxCacheSize) return E_INVALIDARG;
    TLockGuard lock(FLock);
    FVideo = *video;
    FAudio = *audio;
    return S_OK;
}

std::size_t TCacheSizes::Capacity(bool video) {
    TLockGuard lock(FLock);
    return video ? FVideo : FAudio;
}

TKorvelMpegSplitter::TKorvelMpegSplitter() : TSplitter(CLSID_mp2Split) {}

HRESULT TKorvelMpegSplitter::SetIndexName(LPCOLESTR name) {
    if (!name) return E_POINTER;
    TLockGuard lock(FIndexLock);
    FIndexName = QString::fromUtf16(name);
    return S_OK;
}

HRESULT TKorvelMpegSplitter::GetIndexName(BSTR *name) {
    TLockGuard lock(FIndexLock);
    return PutText(FIndexName, name);
}

HRESULT TKorvelMpegSplitter::SetIndexExt(LPCOLESTR extension) {
    if (!extension) return E_POINTER;
    TLockGuard lock(FIndexLock);
    FIndexExt = QString::fromUtf16(extension);
    return S_OK;
}

HRESULT TKorvelMpegSplitter::GetIndexExt(BSTR *extension) {
    TLockGuard lock(FIndexLock);
    return PutText(FIndexExt, extension);
}

HRESULT TKorvelMpegSplitter::GetIndexMode(LONG *mode) {
    if (!mode) return E_POINTER;
    TLockGuard lock(FIndexLock);
    *mode = FIndexMode;
    return S_OK;
}

HRESULT TKorvelMpegSplitter::SetIndexMode(LONG mode) {
    if (mode < kIndexOnConnect || mode > kBuiltIn) return E_INVALIDARG;
    TLockGuard lock(FIndexLock);
    FIndexMode = mode;
    return S_OK;
}

void TKorvelMpegSplitter::PositionReader(ff::Demuxer &demuxer, int64_t time) {
    LONG mode = kBuiltIn;
    GetIndexMode(&mode);
    const LONG method = mode == kUseBitRate ? kSeekBitRate : mode == kNoSeeking ? kSeekImpossible : kSeekPTS;
    PositionDemuxer(demuxer, time, method, nullptr);
}

bool TKorvelMpegSplitter::QueryExtraInterface(REFIID iid, void **object) {
    return com_detail::FindInterface<TKorvelMpegSplitter, IMpegSplitter, ISpecifyPropertyPages>(this, iid, object);
}

TKorvelAviSplitter::TKorvelAviSplitter() : TSplitter(CLSID_AviSplit) {}

bool TKorvelAviSplitter::QueryExtraInterface(REFIID iid, void **object) {
    return com_detail::FindInterface<TKorvelAviSplitter, IAviSplitter, ISpecifyPropertyPages>(this, iid, object);
}

HRESULT TKorvelMpegSplitter::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_SplitterCachePage, CLSID_FormatPage}); }

HRESULT TKorvelAviSplitter::GetPages(CAUUID *pages) { return PagesOf(pages, {CLSID_SplitterCachePage, CLSID_FormatPage}); }

} // namespace outside
