// ComPtr<T>: owns one reference to a COM interface and releases it when it lets go.
#pragma once

#include "com/Unknown.h"

#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference (AddRef); use Attach to adopt one the caller already owns.
    ComPtr(T *p) : FPtr(p) { if (FPtr) FPtr->AddRef(); }
    ComPtr(const ComPtr &o) : ComPtr(o.FPtr) {}
    ComPtr(ComPtr &&o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U *, T *>
    ComPtr(const ComPtr<U> &o) : ComPtr(static_cast<T *>(o.Get())) {}
    ~ComPtr() { Reset(); }

    ComPtr &operator=(const ComPtr &o) {
        ComPtr(o).Swap(*this);
        return *this;
    }
    ComPtr &operator=(ComPtr &&o) noexcept {
        ComPtr(std::move(o)).Swap(*this);
        return *this;
    }
    ComPtr &operator=(T *p) {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr &operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T *Get() const { return FPtr; }
    T *operator->() const { return FPtr; }
    T &operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

    // For out-parameters: drops the current reference, then exposes the slot.
    T **operator&() { return ReleaseAndGetAddressOf(); }
    T **ReleaseAndGetAddressOf() {
        Reset();
        return &FPtr;
    }
    T *const *GetAddressOf() const { return &FPtr; }

    void Reset() {
        if (T *p = std::exchange(FPtr, nullptr)) p->Release();
    }
    // Adopts a reference without AddRef.
    void Attach(T *p) {
        Reset();
        FPtr = p;
    }
    // Hands the reference to the caller without Release.
    T *Detach() { return std::exchange(FPtr, nullptr); }
    void Swap(ComPtr &o) noexcept { std::swap(FPtr, o.FPtr); }

    // QueryInterface into another typed pointer.
    template <class U>
    HRESULT As(ComPtr<U> *out) const {
        if (!out) return E_POINTER;
        if (!FPtr) {
            out->Reset();
            return E_POINTER;
        }
        return FPtr->QueryInterface(IidOf<U>(), reinterpret_cast<void **>(out->ReleaseAndGetAddressOf()));
    }
    // The slot form, for `p.As(&other)` where operator& yields U**.
    template <class U>
        requires ComInterface<U>
    HRESULT As(U **out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!FPtr) return E_POINTER;
        return FPtr->QueryInterface(IidOf<U>(), reinterpret_cast<void **>(out));
    }
    template <class U>
    ComPtr<U> As() const {
        ComPtr<U> out;
        As(std::addressof(out));
        return out;
    }
    HRESULT CopyTo(T **out) const {
        if (!out) return E_POINTER;
        *out = FPtr;
        if (FPtr) FPtr->AddRef();
        return S_OK;
    }

    friend bool operator==(const ComPtr &a, const ComPtr &b) { return a.FPtr == b.FPtr; }
    friend bool operator==(const ComPtr &a, std::nullptr_t) { return a.FPtr == nullptr; }
    friend bool operator==(const ComPtr &a, const T *b) { return a.FPtr == b; }

private:
    T *FPtr = nullptr;
};

// Creates an object with `new` and returns the first reference to it.
template <class T, class... Args>
ComPtr<T> MakeComObject(Args &&...args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}
