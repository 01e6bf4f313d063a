// TThreadList: a list shared between threads. LockList locks it (the lock is recursive,
// so the owning thread may lock again) and hands out the items; UnlockList releases it.
#pragma once

#include "SysUtils.h"

#include "base/Mutex.h"

#include <algorithm>
#include <vector>

namespace vcl {

enum TDuplicates { dupIgnore, dupAccept, dupError };

template <class T>
class TThreadList {
public:
    std::vector<T> &LockList() ACQUIRE(FLock)
    {
        FLock.lock();
        return FItems;
    }
    void UnlockList() RELEASE(FLock) { FLock.unlock(); }

    // With dupIgnore (the default) an item already in the list is not added again;
    // dupError throws Exception("List does not allow duplicates").
    void Add(const T &item)
    {
        TLockGuard lock(FLock);
        if (FDuplicates != dupAccept && std::find(FItems.begin(), FItems.end(), item) != FItems.end()) {
            if (FDuplicates == dupError)
                throw Exception(QStringLiteral("List does not allow duplicates"));
            return;
        }
        FItems.push_back(item);
    }
    void Remove(const T &item)
    {
        TLockGuard lock(FLock);
        auto it = std::find(FItems.begin(), FItems.end(), item);
        if (it != FItems.end())
            FItems.erase(it);
    }
    void Clear()
    {
        TLockGuard lock(FLock);
        FItems.clear();
    }
    int Count()
    {
        TLockGuard lock(FLock);
        return static_cast<int>(FItems.size());
    }
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }

private:
    TRecursiveMutex FLock;
    std::vector<T> FItems GUARDED_BY(FLock);
    TDuplicates FDuplicates = dupIgnore;
};

} // namespace vcl
