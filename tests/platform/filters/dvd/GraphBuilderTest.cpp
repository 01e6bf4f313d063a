// The DVD graph builder: its empty graph, rendering a volume with the registered DVD
// decoders and the real renderers, and the interfaces it hands out.
#include "DvdFixtures.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/Events.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace dvdfixtures;

namespace {

class GraphBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Folder().isEmpty()); }
    com::TComInitializer FCom;
};

// The player's window, as the video renderer is given it.
class TOwner final : public QWidget, public IWindowTarget {
public:
    void PostNotification(LONG, LONG_PTR) override {}
    QWidget *Widget() override { return this; }
};

int FilterCount(IGraphBuilder *graph)
{
    ComPtr<IEnumFilters> filters;
    graph->EnumFilters(&filters);
    int count = 0;
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        ++count;
        filter = nullptr;
    }
    return count;
}

TEST_F(GraphBuilderTest, RendersEveryStreamOfAVolumeAndPlaysIt)
{
    ComPtr<IDvdGraphBuilder> builder;
    ASSERT_EQ(CoCreateInstance(CLSID_DvdGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&builder)), S_OK);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(builder->GetFiltergraph(&graph), S_OK);
    EXPECT_EQ(FilterCount(graph.Get()), 0);
    ComPtr<IDvdControl2> control;
    EXPECT_EQ(builder->GetDvdInterface(IID_IDvdControl2, reinterpret_cast<void **>(&control)), E_NOINTERFACE);

    AM_DVD_RENDERSTATUS status{};
    const std::u16string missing = (Folder() + "/none").toStdU16String();
    EXPECT_EQ(builder->RenderDvdVideoVolume(missing.c_str(), 0, &status), VFW_E_DVD_RENDERFAIL);
    EXPECT_TRUE(status.bDvdVolUnknown);

    const std::u16string path = Path("DVD").toStdU16String();
    ASSERT_EQ(builder->RenderDvdVideoVolume(path.c_str(), 0, &status), S_OK);
    EXPECT_EQ(status.iNumStreams, 3);
    EXPECT_EQ(status.iNumStreamsFailed, 0);
    EXPECT_GE(FilterCount(graph.Get()), 5); // navigator, two decoders, two renderers

    ComPtr<IDvdInfo2> info;
    ASSERT_EQ(builder->GetDvdInterface(IID_IDvdControl2, reinterpret_cast<void **>(&control)), S_OK);
    ASSERT_EQ(builder->GetDvdInterface(IID_IDvdInfo2, reinterpret_cast<void **>(&info)), S_OK);
    ComPtr<IVideoWindow> window;
    EXPECT_EQ(builder->GetDvdInterface(IidOf<IVideoWindow>(), reinterpret_cast<void **>(&window)), S_OK);

    TDvdGraph g;
    g.Graph = graph;
    g.Control = control;
    g.Info = info;
    g.Media = graph.As<IMediaControl>();
    g.Events = graph.As<IMediaEventEx>();
    TOwner owner;
    owner.resize(400, 300);
    owner.show();
    ASSERT_EQ(window->put_Owner(&owner), S_OK);
    // The picture shown at half its size: window points map onto it through the renderer.
    ASSERT_EQ(window->SetWindowPosition(0, 0, 360, 288), S_OK);
    ASSERT_EQ(g.Media->Run(), S_OK);
    ULONG buttons = 0, current = 0;
    ASSERT_TRUE(g.WaitUntil([&] {
        QCoreApplication::processEvents();
        return info->GetCurrentButton(&buttons, &current) == S_OK && buttons == 2;
    }));
    // (250, 75) in the window is (500, 150) in the picture: inside the second button.
    ASSERT_EQ(control->ActivateAtPosition(POINT{250, 75}), S_OK);
    ASSERT_TRUE(g.WaitUntil([&] {
        QCoreApplication::processEvents();
        return g.Domain() == DVD_DOMAIN_Title && g.Location().TitleNum == 2 && g.Seconds() >= 1;
    }));
    g.Media->Stop();
    window->put_Owner(nullptr);
}

} // namespace
