// Lock rules written into the types. Under clang, -Wthread-safety checks them at compile
// time: a field GUARDED_BY(FLock) is only touched with FLock held, a function that
// REQUIRES(FLock) is only called with it held. Under other compilers the macros are empty.
//
// Lambdas are checked as functions of their own: a predicate that reads guarded fields
// says so, as in `[this]() REQUIRES(FLock) { return !FItems.empty(); }`.
#pragma once

#if defined(__clang__)
#define PVR_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define PVR_THREAD_ANNOTATION(x)
#endif

// On a class: objects of it are locks ("mutex") or other capabilities.
#define CAPABILITY(name) PVR_THREAD_ANNOTATION(capability(name))
// On a class whose objects hold a lock for their lifetime (lock guards).
#define SCOPED_CAPABILITY PVR_THREAD_ANNOTATION(scoped_lockable)

// On data: touched only with the lock held (the pointee, for PT_GUARDED_BY).
#define GUARDED_BY(lock) PVR_THREAD_ANNOTATION(guarded_by(lock))
#define PT_GUARDED_BY(lock) PVR_THREAD_ANNOTATION(pt_guarded_by(lock))

// Lock order: this lock is taken before (after) the ones named.
#define ACQUIRED_BEFORE(...) PVR_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) PVR_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))

// On functions: called with the lock held, or with it not held.
#define REQUIRES(...) PVR_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) PVR_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define EXCLUDES(...) PVR_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

// On functions: takes, releases or tries to take the lock (TRY_ACQUIRE names the return
// value that means success).
#define ACQUIRE(...) PVR_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) PVR_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) PVR_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// On functions: fails unless the calling thread holds the lock.
#define ASSERT_CAPABILITY(lock) PVR_THREAD_ANNOTATION(assert_capability(lock))
// On a function returning a reference to a lock.
#define RETURN_CAPABILITY(lock) PVR_THREAD_ANNOTATION(lock_returned(lock))

// Turns the check off for one function: only where locks are passed on in ways the
// analysis cannot follow (handed to a condition variable, or taken in one call and
// released in another), with a comment saying which.
#define NO_THREAD_SAFETY_ANALYSIS PVR_THREAD_ANNOTATION(no_thread_safety_analysis)
