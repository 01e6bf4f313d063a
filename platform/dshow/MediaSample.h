// Media samples and the allocator that recycles them. An output pin owns one allocator;
// its streaming thread takes samples (GetBuffer blocks while all are in use, which is how
// a paused renderer holding a sample throttles its upstream), fills and delivers them;
// the last Release hands a sample back to its allocator's free list.
#pragma once

#include "base/Mutex.h"
#include "dshow/Interfaces.h"

#include <memory>
#include <vector>

class TMemAllocator;

class TMediaSample final : public IMediaSample {
public:
    TMediaSample(TMemAllocator *allocator, LONG size);
    TMediaSample(const TMediaSample &) = delete;
    TMediaSample &operator=(const TMediaSample &) = delete;

    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetPointer(BYTE **buffer) override;
    LONG GetSize() override { return FSize; }
    HRESULT GetTime(REFERENCE_TIME *start, REFERENCE_TIME *stop) override;
    HRESULT SetTime(const REFERENCE_TIME *start, const REFERENCE_TIME *stop) override;
    HRESULT IsSyncPoint() override { return FSyncPoint ? S_OK : S_FALSE; }
    HRESULT SetSyncPoint(BOOL value) override;
    HRESULT IsPreroll() override { return FPreroll ? S_OK : S_FALSE; }
    HRESULT SetPreroll(BOOL value) override;
    LONG GetActualDataLength() override { return FLength; }
    HRESULT SetActualDataLength(LONG length) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE **type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE *type) override;
    HRESULT IsDiscontinuity() override { return FDiscontinuity ? S_OK : S_FALSE; }
    HRESULT SetDiscontinuity(BOOL value) override;
    HRESULT GetMediaTime(LONGLONG *start, LONGLONG *stop) override;
    HRESULT SetMediaTime(const LONGLONG *start, const LONGLONG *stop) override;

    // Clears times, flags and the attached type before the sample is handed out again.
    void ResetProperties();

private:
    friend class TMemAllocator;
    TMemAllocator *FAllocator;
    std::atomic<ULONG> FRefCount{0};
    std::unique_ptr<BYTE[]> FBuffer;
    LONG FSize;
    LONG FLength = 0;
    REFERENCE_TIME FStart = 0, FStop = 0;
    bool FTimeValid = false, FStopValid = false;
    LONGLONG FMediaStart = 0, FMediaStop = 0;
    bool FMediaTimeValid = false;
    bool FSyncPoint = false, FPreroll = false, FDiscontinuity = false;
    std::unique_ptr<TMediaType> FType;
};

class TMemAllocator final : public TComObject<IMemAllocator> {
public:
    TMemAllocator() = default;

    HRESULT SetProperties(const ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES *props) override;
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample **sample, REFERENCE_TIME *start, REFERENCE_TIME *stop, DWORD flags) override;
    HRESULT ReleaseBuffer(IMediaSample *sample) override;

private:
    ~TMemAllocator() override;
    void FreeSamples() REQUIRES(FLock); // when no sample is out

    TMutex FLock;
    TCondition FFree;
    ALLOCATOR_PROPERTIES FProps GUARDED_BY(FLock){0, 0, 1, 0};
    bool FCommitted GUARDED_BY(FLock) = false;
    int FOutstanding GUARDED_BY(FLock) = 0;
    std::vector<std::unique_ptr<TMediaSample>> FAll GUARDED_BY(FLock);
    std::vector<TMediaSample *> FIdle GUARDED_BY(FLock); // of FAll
};
