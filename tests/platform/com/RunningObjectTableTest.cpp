#include "com/Memory.h"
#include "com/RunningObjectTable.h"

#include <gtest/gtest.h>

namespace {

class IGraphLike : public IUnknown {
public:
    PVR_COM_INTERFACE(IGraphLike, IUnknown, "{C3F0C3E2-4444-4C53-9E0A-5B2E61D7A001}")
};
int gGraphs = 0;
class TGraphLike : public TComObject<IGraphLike> {
public:
    TGraphLike() { ++gGraphs; }
    ~TGraphLike() override { --gGraphs; }
};

ComPtr<IMoniker> Item(const char16_t *name) {
    ComPtr<IMoniker> m;
    EXPECT_EQ(CreateItemMoniker(u"!", name, &m), S_OK);
    return m;
}

TEST(ItemMoniker, DisplayNameIsDelimiterAndItem) {
    ComPtr<IMoniker> m = Item(u"FilterGraph 0804A3F0 pid 1F4");
    LPOLESTR name = nullptr;
    ASSERT_EQ(m->GetDisplayName(nullptr, nullptr, &name), S_OK);
    EXPECT_EQ(QString::fromUtf16(name), "!FilterGraph 0804A3F0 pid 1F4");
    CoTaskMemFree(name);
    ComPtr<IMoniker> none;
    EXPECT_EQ(CreateItemMoniker(u"!", nullptr, &none), E_INVALIDARG);
    EXPECT_EQ(CreateItemMoniker(u"!", u"x", nullptr), E_POINTER);
}

TEST(RunningObjectTable, RegisterHoldsTheObjectUntilRevoked) {
    ComPtr<IRunningObjectTable> rot;
    ASSERT_EQ(GetRunningObjectTable(0, &rot), S_OK);
    const QStringList before = com::RunningObjectNames();

    ComPtr<IGraphLike> graph = MakeComObject<TGraphLike>();
    DWORD cookie = 0, second = 0;
    ASSERT_EQ(rot->Register(0, graph.Get(), Item(u"Graph One").Get(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(rot->Register(0, graph.Get(), Item(u"graph one").Get(), &second), MK_S_MONIKERALREADYREGISTERED)
        << "names compare without case";
    EXPECT_NE(second, cookie);
    EXPECT_EQ(com::RunningObjectNames(), before + QStringList({"!Graph One", "!graph one"}));

    // Inspection finds the object by name, directly or by binding the moniker.
    ComPtr<IUnknown> found;
    ASSERT_EQ(rot->GetObject(Item(u"Graph One").Get(), &found), S_OK);
    EXPECT_EQ(found.Get(), graph.As<IUnknown>().Get());
    ComPtr<IGraphLike> bound;
    EXPECT_EQ(Item(u"GRAPH ONE")->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&bound)), S_OK);
    EXPECT_EQ(bound, graph);
    found = nullptr;
    bound = nullptr;

    graph = nullptr;
    EXPECT_EQ(gGraphs, 1) << "the table keeps the graph alive";
    EXPECT_EQ(rot->Revoke(cookie), S_OK);
    EXPECT_EQ(rot->Revoke(cookie), E_INVALIDARG);
    EXPECT_EQ(gGraphs, 1);
    EXPECT_EQ(rot->Revoke(second), S_OK);
    EXPECT_EQ(gGraphs, 0);
    EXPECT_EQ(com::RunningObjectNames(), before);
    EXPECT_EQ(Item(u"Graph One")->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&bound)), MK_E_UNAVAILABLE);
}

TEST(RunningObjectTable, RefusesIncompleteRegistrations) {
    ComPtr<IRunningObjectTable> rot;
    EXPECT_EQ(GetRunningObjectTable(1, &rot), E_INVALIDARG);
    ASSERT_EQ(GetRunningObjectTable(0, &rot), S_OK);
    ComPtr<IGraphLike> graph = MakeComObject<TGraphLike>();
    DWORD cookie = 5;
    EXPECT_EQ(rot->Register(0, nullptr, Item(u"x").Get(), &cookie), E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(rot->Register(0, graph.Get(), nullptr, &cookie), E_INVALIDARG);
    EXPECT_EQ(rot->Register(0, graph.Get(), Item(u"x").Get(), nullptr), E_POINTER);
    EXPECT_EQ(rot->Revoke(0), E_INVALIDARG);
}

} // namespace
