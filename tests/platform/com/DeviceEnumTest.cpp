#include "com/Apartment.h"
#include "com/DeviceEnum.h"
#include "com/Memory.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ITestFilter : public IUnknown {
public:
    PVR_COM_INTERFACE(ITestFilter, IUnknown, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A001}")
    virtual QString LoadedName() = 0;
};

// Remembers the friendly name of the entry it was bound from.
class TTestFilter : public TComObject<ITestFilter, IPersistPropertyBag> {
public:
    QString LoadedName() override { return FName; }
    HRESULT GetClassID(CLSID *) override { return E_NOTIMPL; }
    HRESULT Load(IPropertyBag *bag, IErrorLog *) override {
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(bag->Read(u"FriendlyName", &v, nullptr))) FName = QStringFromBSTR(v.bstrVal);
        VariantClear(&v);
        return S_OK;
    }

private:
    QString FName;
};

PVR_DEFINE_GUID(kTestCategory, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0C0}");
PVR_DEFINE_GUID(kEmptyCategory, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0C1}");
PVR_DEFINE_GUID(kFilterA, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0A1}");
PVR_DEFINE_GUID(kFilterB, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0A2}");
PVR_DEFINE_GUID(kFilterC, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0A3}");

com::TFilterRegistration Filter(const GUID &clsid, const char *name, std::vector<GUID> categories = {kTestCategory}) {
    com::TFilterRegistration f;
    f.Clsid = clsid;
    f.FriendlyName = name;
    f.Categories = std::move(categories);
    return f;
}

QString ReadText(IMoniker *moniker, const char16_t *property, HRESULT *result = nullptr) {
    ComPtr<IPropertyBag> bag;
    EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)), S_OK);
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = bag->Read(property, &v, nullptr);
    if (result) *result = hr;
    QString text = SUCCEEDED(hr) && v.vt == VT_BSTR ? QStringFromBSTR(v.bstrVal) : QString();
    VariantClear(&v);
    return text;
}

ComPtr<IEnumMoniker> Enumerate(const GUID &category, HRESULT *result = nullptr) {
    ComPtr<ICreateDevEnum> devEnum;
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devEnum)), S_OK);
    ComPtr<IEnumMoniker> e;
    const HRESULT hr = devEnum->CreateClassEnumerator(category, &e, 0);
    if (result) *result = hr;
    return e;
}

std::vector<QString> Names(IEnumMoniker *e) {
    std::vector<QString> names;
    ComPtr<IMoniker> m;
    while (e && e->Next(1, &m, nullptr) == S_OK) names.push_back(ReadText(m.Get(), u"FriendlyName"));
    return names;
}

class DeviceEnum : public ::testing::Test {
protected:
    void SetUp() override { com::RegisterFilterCategory(kTestCategory, "Test Filters"); }
    void TearDown() override {
        for (const GUID &g : {kFilterA, kFilterB, kFilterC}) com::UnregisterFilter(g);
        com::UnregisterFilterCategory(kTestCategory);
        com::UnregisterFilterCategory(kEmptyCategory);
    }
    com::TComInitializer FCom;
};

TEST_F(DeviceEnum, CategoryOfCategoriesListsTheStandardCategories) {
    ComPtr<IEnumMoniker> e = Enumerate(CLSID_ActiveMovieCategories);
    ASSERT_TRUE(e);
    std::set<GUID> listed;
    ComPtr<IMoniker> m;
    while (e->Next(1, &m, nullptr) == S_OK) {
        GUID g;
        ASSERT_TRUE(TryStringToGUID(ReadText(m.Get(), u"CLSID"), g));
        listed.insert(g);
        EXPECT_FALSE(ReadText(m.Get(), u"FriendlyName").isEmpty());
    }
    for (const GUID &g : {CLSID_LegacyAmFilterCategory, CLSID_VideoCompressorCategory, CLSID_AudioRendererCategory,
                          kTestCategory})
        EXPECT_TRUE(listed.count(g)) << GUIDToString(g).toStdString();
    EXPECT_EQ(GUIDToString(CLSID_AudioRendererCategory), "{E0F158E1-CB04-11D0-BD4E-00A0C911CE86}");
}

TEST_F(DeviceEnum, EmptyOrUnknownCategoryGivesSFalseAndNoEnumerator) {
    com::RegisterFilterCategory(kEmptyCategory, "Nothing Here");
    for (const GUID &g : {kEmptyCategory, PVR_GUID("{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0CF}")}) {
        HRESULT hr;
        EXPECT_FALSE(Enumerate(g, &hr));
        EXPECT_EQ(hr, S_FALSE);
    }
    ComPtr<ICreateDevEnum> devEnum;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC, IID_PPV_ARGS(&devEnum)), S_OK);
    EXPECT_EQ(devEnum->CreateClassEnumerator(kTestCategory, nullptr, 0), E_POINTER);
}

TEST_F(DeviceEnum, NextSkipResetAndCloneWalkTheRegistrationOrder) {
    com::RegisterFilter(Filter(kFilterA, "A"), com::ClassFactoryOf<TTestFilter>());
    com::RegisterFilter(Filter(kFilterB, "B"), com::ClassFactoryOf<TTestFilter>());
    com::RegisterFilter(Filter(kFilterC, "C"), com::ClassFactoryOf<TTestFilter>());
    ComPtr<IEnumMoniker> e = Enumerate(kTestCategory);
    ASSERT_TRUE(e);

    IMoniker *batch[3] = {};
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(2, batch, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(ReadText(batch[1], u"FriendlyName"), "B");
    for (IMoniker *&m : batch) if (m) { m->Release(); m = nullptr; }
    EXPECT_EQ(e->Next(2, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(ReadText(batch[0], u"FriendlyName"), "C");
    batch[0]->Release();
    batch[0] = nullptr;
    EXPECT_EQ(e->Next(2, batch, nullptr), E_POINTER) << "a count above 1 needs the fetched count";

    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    ComPtr<IEnumMoniker> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(Names(clone.Get()), (std::vector<QString>{"B", "C"})) << "the clone starts where the original stood";
    EXPECT_EQ(Names(e.Get()), (std::vector<QString>{"B", "C"})) << "and moves independently";
    e->Reset();
    EXPECT_EQ(e->Skip(4), S_FALSE);
    ComPtr<IMoniker> none;
    EXPECT_EQ(e->Next(1, &none, nullptr), S_FALSE);
    EXPECT_FALSE(none);
}

TEST_F(DeviceEnum, MonikersDescribeAndCreateTheirEntries) {
    com::RegisterFilter(Filter(kFilterA, "Filter A"), com::ClassFactoryOf<TTestFilter>());
    // Two entries sharing one class, told apart by their bags (like one renderer per device).
    com::TDeviceEntry speakers{kTestCategory, kFilterA, {{"FriendlyName", QString("Speakers")}, {"Index", LONG(7)}}};
    const auto speakersId = com::AddDeviceEntry(speakers);
    // An entry without a class.
    const auto bareId = com::AddDeviceEntry({kTestCategory, GUID_NULL, {{"FriendlyName", QString("Bare")}}});

    ComPtr<IEnumMoniker> e = Enumerate(kTestCategory);
    ComPtr<IMoniker> a, s, bare;
    ASSERT_EQ(e->Next(1, &a, nullptr), S_OK);
    ASSERT_EQ(e->Next(1, &s, nullptr), S_OK);
    ASSERT_EQ(e->Next(1, &bare, nullptr), S_OK);

    EXPECT_EQ(ReadText(a.Get(), u"CLSID"), GUIDToString(kFilterA));
    EXPECT_EQ(com::MonikerDisplayName(a.Get()),
              "@device:sw:" + GUIDToString(kTestCategory) + "\\" + GUIDToString(kFilterA));

    ComPtr<ITestFilter> fa, fs;
    ASSERT_EQ(a->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&fa)), S_OK);
    ASSERT_EQ(s->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&fs)), S_OK);
    EXPECT_EQ(fa->LoadedName(), "Filter A");
    EXPECT_EQ(fs->LoadedName(), "Speakers");

    // Bag reads: native type, conversions, missing names.
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(s->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)), S_OK);
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(bag->Read(u"Index", &v, nullptr), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 7);
    v.vt = VT_BSTR;
    ASSERT_EQ(bag->Read(u"Index", &v, nullptr), S_OK);
    EXPECT_EQ(QStringFromBSTR(v.bstrVal), "7");
    VariantClear(&v);
    v.vt = VT_I4;
    EXPECT_EQ(bag->Read(u"FriendlyName", &v, nullptr), DISP_E_TYPEMISMATCH);
    VariantInit(&v);
    EXPECT_EQ(bag->Read(u"CLSID", &v, nullptr), E_INVALIDARG) << "this entry has no CLSID";
    EXPECT_EQ(v.vt, VT_EMPTY);
    ComPtr<IStream> notABag;
    EXPECT_EQ(s->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&notABag)), E_NOINTERFACE);

    HRESULT hr;
    EXPECT_EQ(ReadText(bare.Get(), u"CLSID", &hr), QString());
    EXPECT_EQ(hr, E_INVALIDARG);
    ComPtr<ITestFilter> none;
    EXPECT_EQ(bare->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&none)), MK_E_NOOBJECT);
    EXPECT_TRUE(com::MonikerDisplayName(bare.Get()).endsWith("\\Bare"));

    // The moniker outlives its class: binding then fails cleanly.
    EXPECT_TRUE(com::RemoveDeviceEntry(speakersId));
    EXPECT_TRUE(com::RemoveDeviceEntry(bareId));
    EXPECT_FALSE(com::RemoveDeviceEntry(bareId));
    com::UnregisterFilter(kFilterA);
    EXPECT_EQ(a->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&fa)), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(fa);
}

TEST_F(DeviceEnum, ReRegistrationReplacesInPlaceAndMovesCategories) {
    com::RegisterFilter(Filter(kFilterA, "A"), com::ClassFactoryOf<TTestFilter>());
    com::RegisterFilter(Filter(kFilterB, "B"), com::ClassFactoryOf<TTestFilter>());
    com::RegisterFilter(Filter(kFilterA, "A2"), com::ClassFactoryOf<TTestFilter>());
    EXPECT_EQ(Names(Enumerate(kTestCategory).Get()), (std::vector<QString>{"A2", "B"}));

    // Without categories a filter is a legacy filter only.
    com::RegisterFilter(Filter(kFilterA, "A3", {}), com::ClassFactoryOf<TTestFilter>());
    EXPECT_EQ(Names(Enumerate(kTestCategory).Get()), (std::vector<QString>{"B"}));
    const std::vector<QString> legacy = Names(Enumerate(CLSID_LegacyAmFilterCategory).Get());
    EXPECT_NE(std::find(legacy.begin(), legacy.end(), "A3"), legacy.end());
}

// Filter mapper searches over registrations with private media types.
PVR_DEFINE_GUID(kVideo, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7B001}");
PVR_DEFINE_GUID(kAudio, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7B002}");
PVR_DEFINE_GUID(kMpeg2, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7B003}");
PVR_DEFINE_GUID(kRgb32, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7B004}");
PVR_DEFINE_GUID(kMpegAudio, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7B005}");
PVR_DEFINE_GUID(kFilterD, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0A4}");
PVR_DEFINE_GUID(kFilterE, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0A5}");
PVR_DEFINE_GUID(kFilterF, "{B2F0C3E2-3333-4C53-9E0A-5B2E61D7A0A6}");

com::TRegFilterPin Pin(bool output, GUID major, GUID sub, bool rendered = false) {
    com::TRegFilterPin p;
    p.Output = output;
    p.Rendered = rendered;
    p.MediaTypes = {{major, sub}};
    return p;
}

class FilterMapper : public DeviceEnum {
protected:
    void SetUp() override {
        DeviceEnum::SetUp();
        auto add = [this](GUID clsid, const char *name, DWORD merit, std::vector<com::TRegFilterPin> pins,
                          std::vector<GUID> categories = {}) {
            com::TFilterRegistration f = Filter(clsid, name, categories);
            f.Merit = merit;
            f.Pins = std::move(pins);
            FRegs.push_back(std::make_unique<com::TScopedFilterRegistration>(f, com::ClassFactoryOf<TTestFilter>()));
        };
        add(kFilterA, "decoder", MERIT_NORMAL, {Pin(false, kVideo, kMpeg2), Pin(true, kVideo, kRgb32)});
        add(kFilterB, "wildcard decoder", MERIT_PREFERRED, {Pin(false, kVideo, GUID_NULL), Pin(true, kVideo, kRgb32)});
        add(kFilterC, "audio decoder", MERIT_UNLIKELY, {Pin(false, kAudio, kMpegAudio), Pin(true, kAudio, GUID_NULL)});
        add(kFilterD, "renderer", MERIT_NORMAL, {Pin(false, kVideo, kMpeg2, true)});
        add(kFilterE, "unwanted", MERIT_DO_NOT_USE - 1, {Pin(false, kVideo, kMpeg2), Pin(true, kVideo, kRgb32)});
        add(kFilterF, "compressor", MERIT_NORMAL, {Pin(false, kVideo, kRgb32), Pin(true, kVideo, kMpeg2)},
            {CLSID_VideoCompressorCategory});
    }
    void TearDown() override {
        FRegs.clear();
        DeviceEnum::TearDown();
    }

    std::vector<QString> Match(BOOL exact, DWORD merit, std::vector<GUID> in, BOOL render, BOOL outputNeeded,
                               std::vector<GUID> out = {}) {
        ComPtr<IFilterMapper2> mapper;
        EXPECT_EQ(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC, IID_PPV_ARGS(&mapper)), S_OK);
        ComPtr<IEnumMoniker> e;
        EXPECT_EQ(mapper->EnumMatchingFilters(&e, 0, exact, merit, TRUE, DWORD(in.size() / 2), in.data(), nullptr,
                                              nullptr, render, outputNeeded, DWORD(out.size() / 2), out.data(),
                                              nullptr, nullptr),
                  S_OK);
        return Names(e.Get());
    }

    std::vector<std::unique_ptr<com::TScopedFilterRegistration>> FRegs;
};

using N = std::vector<QString>;

TEST_F(FilterMapper, FiltersByExactnessMeritPinsAndRendering) {
    struct Case {
        const char *what;
        BOOL exact;
        DWORD merit;
        std::vector<GUID> in;
        BOOL render, outputNeeded;
        std::vector<GUID> out;
        N expected;
    } cases[] = {
        {"exact match skips wildcard registrations", TRUE, MERIT_DO_NOT_USE, {kVideo, kMpeg2}, FALSE, TRUE, {},
         {"decoder"}},
        {"loose match takes them, by merit", FALSE, MERIT_DO_NOT_USE, {kVideo, kMpeg2}, FALSE, TRUE, {},
         {"wildcard decoder", "decoder"}},
        {"requested wildcard matches any subtype", TRUE, MERIT_DO_NOT_USE, {kVideo, GUID_NULL}, FALSE, TRUE, {},
         {"wildcard decoder", "decoder", "compressor"}},
        {"do-not-use categories searched at a do-not-use floor", TRUE, MERIT_DO_NOT_USE, {kVideo, kRgb32}, FALSE,
         TRUE, {}, {"compressor"}},
        {"and not above it", TRUE, MERIT_DO_NOT_USE + 1, {kVideo, kRgb32}, FALSE, TRUE, {}, {}},
        {"no output needed admits the renderer", TRUE, MERIT_DO_NOT_USE, {kVideo, kMpeg2}, FALSE, FALSE, {},
         {"decoder", "renderer"}},
        {"render asks for a rendering input", FALSE, MERIT_DO_NOT_USE, {kVideo, kMpeg2}, TRUE, FALSE, {},
         {"renderer"}},
        {"merit floor", FALSE, MERIT_NORMAL + 1, {kVideo, kMpeg2}, FALSE, TRUE, {}, {"wildcard decoder"}},
        {"below do-not-use only with a floor under it", FALSE, 0, {kVideo, kMpeg2}, FALSE, TRUE, {},
         {"wildcard decoder", "decoder", "unwanted"}},
        {"any of several input pairs", TRUE, MERIT_DO_NOT_USE, {kAudio, kMpegAudio, kVideo, kMpeg2}, FALSE, TRUE, {},
         {"decoder", "audio decoder"}},
        {"output types", FALSE, MERIT_DO_NOT_USE, {kVideo, kMpeg2}, FALSE, TRUE, {kAudio, GUID_NULL}, {}},
        {"registered output wildcard vs exact output", TRUE, MERIT_DO_NOT_USE, {kAudio, kMpegAudio}, FALSE, TRUE,
         {kAudio, kMpegAudio}, {}},
        {"nothing matches", TRUE, MERIT_DO_NOT_USE, {kAudio, kRgb32}, FALSE, TRUE, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Match(c.exact, c.merit, c.in, c.render, c.outputNeeded, c.out), c.expected) << c.what;
}

TEST_F(FilterMapper, ReportsBadArguments) {
    ComPtr<IFilterMapper2> mapper;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC, IID_PPV_ARGS(&mapper)), S_OK);
    ComPtr<IEnumMoniker> e;
    EXPECT_EQ(mapper->EnumMatchingFilters(&e, 1, TRUE, 0, TRUE, 0, nullptr, nullptr, nullptr, FALSE, TRUE, 0,
                                          nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(mapper->EnumMatchingFilters(&e, 0, TRUE, 0, TRUE, 2, nullptr, nullptr, nullptr, FALSE, TRUE, 0,
                                          nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(mapper->EnumMatchingFilters(nullptr, 0, TRUE, 0, TRUE, 0, nullptr, nullptr, nullptr, FALSE, TRUE, 0,
                                          nullptr, nullptr, nullptr),
              E_POINTER);
}

} // namespace
