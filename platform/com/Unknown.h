// IUnknown and the machinery every COM object of this layer is built from.
//
// An interface is an abstract class derived from IUnknown (or another interface) that
// names its identifier and its base inside its body:
//
//     class IPersist : public IUnknown {
//     public:
//         PVR_COM_INTERFACE(IPersist, IUnknown, "{0000010C-0000-0000-C000-000000000046}")
//         virtual HRESULT GetClassID(CLSID *clsid) = 0;
//     };
//
// IidOf<I>() gives the identifier; forgetting the macro in a derived interface is a
// compile error rather than a silent reuse of the base's identifier. An object derives
// from TComObject<I1, I2, ...>, whose QueryInterface answers each listed interface and
// every base of it, with a thread-safe reference count; it is deleted on the last Release.
#pragma once

#include "com/Guid.h"
#include "com/HResult.h"

#include <atomic>
#include <type_traits>

#define PVR_COM_INTERFACE(Self, Base, text)                     \
    using ComInterfaceSelf = Self;                              \
    using ComInterfaceBase = Base;                              \
    static constexpr GUID ComInterfaceId = PVR_GUID(text);

class IUnknown {
public:
    PVR_COM_INTERFACE(IUnknown, void, "{00000000-0000-0000-C000-000000000046}")
    virtual HRESULT QueryInterface(REFIID iid, void **object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default; // objects are freed by Release, never through an interface
};

template <class I>
concept ComInterface = std::is_same_v<typename I::ComInterfaceSelf, I>;

template <class I>
constexpr const GUID &IidOf() {
    static_assert(ComInterface<I>, "interface lacks PVR_COM_INTERFACE in its own body");
    return I::ComInterfaceId;
}

inline constexpr const GUID &IID_IUnknown = IUnknown::ComInterfaceId;

// QueryInterface(IID_PPV_ARGS(&ptr)) for a typed pointer (raw or ComPtr).
#define IID_PPV_ARGS(pp) IidOf<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>(), \
                         reinterpret_cast<void **>(pp)

namespace com_detail {

// Walks I, its base, ... up to IUnknown through one subobject `p`, so the IUnknown an
// object hands out is always that of its first listed interface.
template <class I, class P>
bool MatchChain(P *p, REFIID iid, void **out) {
    if constexpr (std::is_void_v<I>) {
        return false;
    } else {
        if (iid == IidOf<I>()) {
            *out = static_cast<I *>(p);
            return true;
        }
        return MatchChain<typename I::ComInterfaceBase>(p, iid, out);
    }
}

template <class Object, class First, class... Rest>
bool FindInterface(Object *self, REFIID iid, void **out) {
    if (MatchChain<First>(static_cast<First *>(self), iid, out))
        return true;
    if constexpr (sizeof...(Rest) > 0)
        return FindInterface<Object, Rest...>(self, iid, out);
    return false;
}

} // namespace com_detail

template <class... Interfaces>
class TComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "a COM object implements at least one interface");

public:
    TComObject() = default;
    TComObject(const TComObject &) = delete;
    TComObject &operator=(const TComObject &) = delete;

    HRESULT QueryInterface(REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!com_detail::FindInterface<TComObject, Interfaces...>(this, iid, object) &&
            !QueryExtraInterface(iid, object))
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG left = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~TComObject() = default;
    // Hook for objects that answer interfaces outside their base list (tear-offs, inner
    // objects). Sets *object without AddRef and returns true on a match.
    virtual bool QueryExtraInterface(REFIID, void **) { return false; }

private:
    std::atomic<ULONG> FRefCount{0};
};
