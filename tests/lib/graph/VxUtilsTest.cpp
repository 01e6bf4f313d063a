#include "graph/VxUtils.h"

#include "com/Apartment.h"
#include "com/DeviceEnum.h"
#include "com/RunningObjectTable.h"
#include "dshow/BaseFilter.h"
#include "dshow/Uuids.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

PVR_DEFINE_GUID(kCategory, "{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A0C0}");
PVR_DEFINE_GUID(kEmptyCategory, "{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A0C1}");
PVR_DEFINE_GUID(kShared, "{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A001}");
PVR_DEFINE_GUID(kFirstClass, "{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A002}");
PVR_DEFINE_GUID(kSecondClass, "{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A003}");
PVR_DEFINE_GUID(kOther, "{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A004}");

class TTestFilter : public TBaseFilter {
public:
    explicit TTestFilter(const CLSID &clsid) : TBaseFilter(clsid) {}
};

com::TClassFactory FactoryFor(const CLSID &clsid) {
    return [clsid](REFIID iid, void **object) { return MakeComObject<TTestFilter>(clsid)->QueryInterface(iid, object); };
}

CLSID ClassOf(IBaseFilter *filter) {
    CLSID c = GUID_NULL;
    if (filter) filter->GetClassID(&c);
    return c;
}

// A category whose entries show the listing rules: two entries report the same CLSID
// but create different classes, one entry has no "CLSID", one a name over 255 characters.
class VxUtils : public ::testing::Test {
protected:
    void SetUp() override {
        com::RegisterFilterCategory(kCategory, "Test Category");
        com::RegisterFilterCategory(kEmptyCategory, "Empty Test Category");
        for (const GUID &c : {kFirstClass, kSecondClass, kOther}) com::RegisterComClass(c, FactoryFor(c));
        auto add = [this](const GUID &creates, std::optional<GUID> reported, const QString &name) {
            com::TDeviceEntry e{kCategory, creates, {{"FriendlyName", name}}};
            if (reported) e.Properties["CLSID"] = GUIDToString(*reported);
            FEntries.push_back(com::AddDeviceEntry(e));
        };
        add(kFirstClass, kShared, QString::fromUtf8("Caf\u00E9 \u20AC Decoder \u0416"));
        add(kOther, std::nullopt, "No CLSID");
        add(kSecondClass, kShared, "Second With Same CLSID");
        add(kOther, kOther, QString(300, QChar('n')));
        com::TDeviceEntry malformed{kCategory, kOther, {{"FriendlyName", QString("Bad")}, {"CLSID", QString("{bad}")}}};
        FEntries.push_back(com::AddDeviceEntry(malformed));
    }
    void TearDown() override {
        for (auto id : FEntries) com::RemoveDeviceEntry(id);
        for (const GUID &c : {kFirstClass, kSecondClass, kOther}) com::UnregisterComClass(c);
        com::UnregisterFilterCategory(kCategory);
        com::UnregisterFilterCategory(kEmptyCategory);
    }
    com::TComInitializer FCom;
    std::vector<std::uint64_t> FEntries;
};

TEST_F(VxUtils, ListsCategoriesWithTheirGuids) {
    TSysDevEnum e;
    int testIndex = -1;
    for (int i = 0; i < e.CountCategories(); ++i)
        if (e.Categories(i).CLSID == kCategory) testIndex = i;
    ASSERT_GE(testIndex, 0);
    EXPECT_EQ(e.Categories(testIndex).FriendlyNameText(), "Test Category");
    bool hasLegacy = false;
    for (int i = 0; i < e.CountCategories(); ++i) hasLegacy |= e.Categories(i).CLSID == CLSID_LegacyAmFilterCategory;
    EXPECT_TRUE(hasLegacy);

    e.SelectIndexCategory(testIndex);
    EXPECT_EQ(e.CountFilters(), 5);
    e.SelectIndexCategory(e.CountCategories());
    EXPECT_EQ(e.CountFilters(), 0) << "a position past the list selects nothing";
    e.SelectIndexCategory(-1);
    EXPECT_EQ(e.CountFilters(), 0);
    EXPECT_EQ(e.Categories(-1).CLSID, GUID_NULL);
    EXPECT_EQ(e.Categories(e.CountCategories()).FriendlyNameLength, 0);
}

TEST_F(VxUtils, FilterRecordsFollowTheListingRules) {
    TSysDevEnum e(kCategory);
    ASSERT_EQ(e.CountFilters(), 5);

    const TFilCatNode first = e.Filters(0);
    EXPECT_EQ(first.CLSID, kShared);
    EXPECT_EQ(QByteArray(first.FriendlyName, first.FriendlyNameLength), QByteArray("Caf\xE9 \x80 Decoder ?"))
        << "Windows-1252 bytes, '?' for what the code page lacks";
    EXPECT_EQ(first.FriendlyNameText(), QString::fromUtf8("Caf\u00E9 \u20AC Decoder ?"));

    EXPECT_EQ(e.Filters(1).CLSID, GUID_NULL) << "no CLSID entry";
    EXPECT_EQ(e.Filters(1).FriendlyNameText(), "No CLSID");
    EXPECT_EQ(e.Filters(3).FriendlyNameLength, 255) << "cut at 255 characters";
    EXPECT_EQ(e.Filters(3).FriendlyNameText(), QString(255, QChar('n')));
    EXPECT_EQ(e.Filters(4).CLSID, GUID_NULL) << "malformed CLSID text";
    EXPECT_EQ(e.Filters(5).CLSID, GUID_NULL) << "out of range: empty record";
}

TEST_F(VxUtils, CreatesListedFiltersByPositionAndClass) {
    TSysDevEnum e(kCategory);
    EXPECT_EQ(ClassOf(e.GetBaseFilter(0).Get()), kFirstClass);
    EXPECT_EQ(ClassOf(e.GetBaseFilter(2).Get()), kSecondClass);
    EXPECT_EQ(ClassOf(e.GetBaseFilter(kShared).Get()), kFirstClass) << "the first of two equal CLSIDs";
    EXPECT_EQ(ClassOf(e.GetBaseFilter(kOther).Get()), kOther);
    EXPECT_FALSE(e.GetBaseFilter(kFirstClass)) << "a class that no listed CLSID names";
    for (int bad : {-1, 5, 1000}) {
        EXPECT_FALSE(e.GetBaseFilter(bad)) << bad;
        EXPECT_FALSE(e.GetMoniker(bad)) << bad;
    }
    ComPtr<IMoniker> m = e.GetMoniker(3);
    ASSERT_TRUE(m);
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(m->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)), S_OK);
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(bag->Read(u"FriendlyName", &v, nullptr), S_OK);
    EXPECT_EQ(SysStringLen(v.bstrVal), 300u) << "the moniker keeps the full name";
    VariantClear(&v);
}

TEST_F(VxUtils, EmptyCategoryListsNothing) {
    TSysDevEnum e(kEmptyCategory);
    EXPECT_EQ(e.CountFilters(), 0);
    EXPECT_FALSE(e.GetBaseFilter(0));
    EXPECT_FALSE(e.GetBaseFilter(GUID_NULL));
    e.SelectGUIDCategory(PVR_GUID("{E5F0C3E2-6666-4C53-9E0A-5B2E61D7A0CF}"));
    EXPECT_EQ(e.CountFilters(), 0) << "unregistered category";
}

TEST(IsWritableFile, MissingAndReadOnlyFilesAreNotWritable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.mpg");
    EXPECT_FALSE(IsWritableFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(IsWritableFile(path));
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.mpg")));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(IsWritableFile(path));
    EXPECT_FALSE(IsWritableFile(dir.filePath("link.mpg"))) << "links are followed";
    QFile::remove(path);
    EXPECT_FALSE(IsWritableFile(dir.filePath("link.mpg"))) << "a dangling link has no target";
}

TEST(WinVersion, ClassifiesReportedVersions) {
    struct Case {
        DWORD platform, major, minor;
        TWinVersion expected;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, 1, wvWinXP},      {VER_PLATFORM_WIN32_NT, 5, 0, wvWin2000},
        {VER_PLATFORM_WIN32_NT, 6, 0, wvWin2000},    {VER_PLATFORM_WIN32_NT, 6, 1, wvWinXP},
        {VER_PLATFORM_WIN32_NT, 4, 0, wvUnSupported}, {VER_PLATFORM_WIN32_WINDOWS, 4, 10, wv98},
        {VER_PLATFORM_WIN32_WINDOWS, 3, 0, wvUnSupported}, {0, 5, 1, wvUnSupported},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyWinVersion(c.platform, c.major, c.minor), c.expected)
            << c.platform << " " << c.major << "." << c.minor;
    EXPECT_GE(GetWinVersionClass(), wvWin2000) << "this host is a supported system";
}

TEST(DirectX81, PresentWhenTheDirect3DRendererIsBuiltIn) {
    const CLSID vmr9 = PVR_GUID("{51B4ABF3-748F-4E3B-A276-C828330E926A}");
    const bool builtIn = com::IsComClassRegistered(vmr9);
    EXPECT_EQ(DirectX81Present(), builtIn);
    if (!builtIn) {
        com::RegisterComClass(vmr9, FactoryFor(vmr9));
        EXPECT_TRUE(DirectX81Present());
        com::UnregisterComClass(vmr9);
        EXPECT_FALSE(DirectX81Present());
    }
}

TEST(AddGraphToRot, PublishesAndRevokesTheGraphUnderItsName) {
    com::TComInitializer com;
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    const QString name = RotGraphName(graph.Get());
    EXPECT_TRUE(QRegularExpression("^FilterGraph [0-9A-F]{8} pid [1-9A-F][0-9A-F]*$").match(name).hasMatch())
        << name.toStdString();
    EXPECT_TRUE(name.endsWith(QString::number(QCoreApplication::applicationPid(), 16).toUpper()));
    EXPECT_TRUE(name.contains(
        QString::number(reinterpret_cast<std::uintptr_t>(graph.Get()) & 0xFFFFFFFFu, 16).toUpper().rightJustified(8, '0')));

    DWORD cookie = 0;
    AddGraphToRot(graph.Get(), true, cookie);
    EXPECT_NE(cookie, 0u);
    EXPECT_TRUE(com::RunningObjectNames().contains("!" + name));
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateItemMoniker(u"!", name.toStdU16String().c_str(), &moniker), S_OK);
    ComPtr<IGraphBuilder> found;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&found)), S_OK);
    EXPECT_EQ(found, graph);
    found = nullptr;

    AddGraphToRot(graph.Get(), false, cookie);
    EXPECT_EQ(cookie, 0u);
    EXPECT_FALSE(com::RunningObjectNames().contains("!" + name));

    DWORD none = 77;
    AddGraphToRot(nullptr, true, none);
    EXPECT_EQ(none, 0u) << "no graph: nothing registered";
}

} // namespace
