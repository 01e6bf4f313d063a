// Locks the thread-safety analysis understands (ThreadSafety.h). The standard library's
// mutexes carry no annotations, so every lock of the tree is one of these:
//
//     TMutex FLock;
//     std::deque<T> FItems GUARDED_BY(FLock);
//     TCondition FChanged;
//     ...
//     TLockGuard lock(FLock);
//     FChanged.wait(lock, [this]() REQUIRES(FLock) { return !FItems.empty(); });
//
// TCondition waits on any of them (and on TLockGuard) and is what thread checkers see as
// an ordinary condition variable.
#pragma once

#include "base/ThreadSafety.h"

#include <condition_variable>
#include <mutex>

// A standard mutex with the annotations: TMutex, or TRecursiveMutex, which the owning thread
// may lock again (each lock needs its unlock).
template <class TNative>
class CAPABILITY("mutex") TAnnotatedMutex {
public:
    TAnnotatedMutex() = default;
    TAnnotatedMutex(const TAnnotatedMutex &) = delete;
    TAnnotatedMutex &operator=(const TAnnotatedMutex &) = delete;

    void lock() ACQUIRE() { FNative.lock(); }
    void unlock() RELEASE() { FNative.unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return FNative.try_lock(); }

private:
    TNative FNative;
};

using TMutex = TAnnotatedMutex<std::mutex>;
using TRecursiveMutex = TAnnotatedMutex<std::recursive_mutex>;

// Holds a lock for a scope. A condition variable unlocks and relocks it while it waits;
// code may do the same with unlock() and lock().
template <class TLockable>
class SCOPED_CAPABILITY TLockGuard {
public:
    explicit TLockGuard(TLockable &lockable) ACQUIRE(lockable) : FLockable(lockable) { FLockable.lock(); }
    ~TLockGuard() RELEASE()
    {
        if (FOwns)
            FLockable.unlock();
    }
    TLockGuard(const TLockGuard &) = delete;
    TLockGuard &operator=(const TLockGuard &) = delete;

    void lock() ACQUIRE()
    {
        FLockable.lock();
        FOwns = true;
    }
    void unlock() RELEASE()
    {
        FOwns = false;
        FLockable.unlock();
    }

private:
    TLockable &FLockable;
    bool FOwns = true;
};

using TCondition = std::condition_variable_any;
