#include "com/Apartment.h"
#include "com/ClassRegistry.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class IProbe : public IUnknown {
public:
    PVR_COM_INTERFACE(IProbe, IUnknown, "{A1F0C3E2-1111-4C53-9E0A-5B2E61D7A001}")
};
class TProbe : public TComObject<IProbe> {};
PVR_DEFINE_GUID(CLSID_Probe, "{A1F0C3E2-1111-4C53-9E0A-5B2E61D7A0F1}");

// Runs `body` on a fresh thread, which starts with no apartment.
template <class F>
void OnNewThread(F body) {
    std::thread(body).join();
}

TEST(Apartment, RepeatedInitialisationCountsAsWindowsDoes) {
    OnNewThread([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), S_FALSE);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
        CoUninitialize();
        CoUninitialize();
        EXPECT_TRUE(com::CanCreateObjects()) << "one initialisation is still held";
        CoUninitialize();
        EXPECT_FALSE(com::CanCreateObjects());
        CoUninitialize(); // one too many: ignored
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "a new model after full shutdown";
        CoUninitialize();
    });
}

TEST(Apartment, RejectsReservedPointerAndUnknownFlags) {
    OnNewThread([] {
        int dummy = 0;
        EXPECT_EQ(CoInitialize(&dummy), E_INVALIDARG);
        EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
        EXPECT_FALSE(com::CanCreateObjects());
    });
}

TEST(Apartment, CreationNeedsAnInitialisedThreadOrAProcessMta) {
    com::RegisterComClass(CLSID_Probe, com::ClassFactoryOf<TProbe>());
    OnNewThread([] {
        ComPtr<IProbe> p;
        EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p)), CO_E_NOTINITIALIZED);
        com::TComInitializer com;
        EXPECT_EQ(com.Result(), S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p)), S_OK);
    });
    // A thread in the multithreaded apartment lets uninitialised threads create objects.
    OnNewThread([] {
        com::TComInitializer mta(COINIT_MULTITHREADED);
        OnNewThread([] {
            ComPtr<IProbe> p;
            EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p)), S_OK);
        });
    });
    com::UnregisterComClass(CLSID_Probe);
}

TEST(Apartment, SecurityIsSetOncePerProcessFromAnInitialisedThread) {
    OnNewThread([] {
        EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT,
                                       RPC_C_IMP_LEVEL_DELEGATE, nullptr, EOAC_NONE, nullptr),
                  CO_E_NOTINITIALIZED);
        com::TComInitializer com;
        EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT,
                                       RPC_C_IMP_LEVEL_DELEGATE, nullptr, EOAC_NONE, nullptr),
                  S_OK);
        EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT,
                                       RPC_C_IMP_LEVEL_DELEGATE, nullptr, EOAC_NONE, nullptr),
                  RPC_E_TOO_LATE);
    });
}

TEST(ClassRegistry, CreationResultsForEachKindOfRequest) {
    com::TComInitializer com;
    com::RegisterComClass(CLSID_Probe, com::ClassFactoryOf<TProbe>());
    struct Case {
        const char *what;
        CLSID clsid;
        DWORD context;
        bool aggregate;
        IID iid;
        HRESULT expected;
    } cases[] = {
        {"in-process", CLSID_Probe, CLSCTX_INPROC_SERVER, false, IidOf<IProbe>(), S_OK},
        {"in-process or handler", CLSID_Probe, CLSCTX_INPROC, false, IidOf<IProbe>(), S_OK},
        {"local server", CLSID_Probe, CLSCTX_LOCAL_SERVER, false, IidOf<IProbe>(), S_OK},
        {"no context", CLSID_Probe, 0, false, IidOf<IProbe>(), E_INVALIDARG},
        {"unknown class", PVR_GUID("{A1F0C3E2-1111-4C53-9E0A-5B2E61D7A0FF}"), CLSCTX_ALL, false, IID_IUnknown,
         REGDB_E_CLASSNOTREG},
        {"aggregation", CLSID_Probe, CLSCTX_INPROC_SERVER, true, IID_IUnknown, CLASS_E_NOAGGREGATION},
        {"missing interface", CLSID_Probe, CLSCTX_INPROC_SERVER, false,
         PVR_GUID("{A1F0C3E2-1111-4C53-9E0A-5B2E61D7A0EE}"), E_NOINTERFACE},
    };
    ComPtr<IUnknown> outer = MakeComObject<TProbe>();
    for (const Case &c : cases) {
        void *object = reinterpret_cast<void *>(1);
        const HRESULT hr = CoCreateInstance(c.clsid, c.aggregate ? outer.Get() : nullptr, c.context, c.iid, &object);
        EXPECT_EQ(hr, c.expected) << c.what;
        if (SUCCEEDED(hr))
            static_cast<IUnknown *>(object)->Release();
        else
            EXPECT_EQ(object, nullptr) << c.what;
    }
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_TRUE(com::UnregisterComClass(CLSID_Probe));
    EXPECT_FALSE(com::UnregisterComClass(CLSID_Probe));
    ComPtr<IProbe> p;
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&p)), REGDB_E_CLASSNOTREG);
}

} // namespace
