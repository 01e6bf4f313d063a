// Connect's choice of filters: one a program placed in the graph with a free input is used
// before any registered filter, one that cannot take the stream is passed over and left
// as it was, and a connection that cannot be made leaves only the placed filters behind.
#include "GrabGraph.h"
#include "MediaFixtures.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "dshow/Uuids.h"
#include "filters/AudioDecoder.h"
#include "filters/StockFilters.h"
#include "filters/VideoDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ComPtr<IBaseFilter> Create(const CLSID &clsid)
{
    ComPtr<IBaseFilter> filter;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter));
    return filter;
}

bool InputConnected(IBaseFilter *filter)
{
    ComPtr<IPin> peer;
    return SUCCEEDED(FirstPin(filter, PINDIR_INPUT)->ConnectedTo(&peer)) && peer;
}

TEST(GraphConnectTest, FiltersInTheGraphAreTriedBeforeRegisteredOnes)
{
    RegisterStockFilters();
    ASSERT_FALSE(fixtures::Folder().isEmpty());
    com::TComInitializer com;
    const std::u16string file = fixtures::Path("mpeg2.mpg").toStdU16String();
    struct {
        const char *Case;
        CLSID Placed;
        GUID Wanted; // the subtype the grabber asks for
        HRESULT Result;
        bool PlacedUsed;
        std::vector<std::u16string> Filters; // after the source, the grabber and the placed filter
    } cases[] = {
        {"a decoder for the video", CLSID_StockVideoDecoder, MEDIASUBTYPE_RGB32, S_OK, true,
         {u"Stream Splitter", u"Color Space Converter"}},
        {"a decoder for the sound", CLSID_StockAudioDecoder, MEDIASUBTYPE_RGB32, S_OK, false,
         {u"Stream Splitter", u"Video Decoder", u"Color Space Converter"}},
        {"a decoder, toward a type nothing makes", CLSID_StockVideoDecoder, MEDIASUBTYPE_ASF, VFW_E_CANNOT_CONNECT,
         false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
        ComPtr<IBaseFilter> source;
        ASSERT_EQ(graph->AddSourceFilter(file.c_str(), u"Source", &source), S_OK);
        const ComPtr<IBaseFilter> grabber = Create(CLSID_SampleGrabber);
        ComPtr<ISampleGrabber> sampleGrabber;
        ASSERT_EQ(grabber.As(&sampleGrabber), S_OK);
        AM_MEDIA_TYPE wanted{};
        wanted.majortype = MEDIATYPE_Video;
        wanted.subtype = c.Wanted;
        sampleGrabber->SetMediaType(&wanted);
        ASSERT_EQ(graph->AddFilter(grabber.Get(), u"Grabber"), S_OK);
        const ComPtr<IBaseFilter> placed = Create(c.Placed);
        ASSERT_EQ(graph->AddFilter(placed.Get(), u"Placed"), S_OK);

        EXPECT_EQ(graph->Connect(FirstPin(source.Get(), PINDIR_OUTPUT).Get(), FirstPin(grabber.Get(), PINDIR_INPUT).Get()),
                  c.Result);
        EXPECT_EQ(InputConnected(placed.Get()), c.PlacedUsed);
        std::vector<std::u16string> expected{u"Source", u"Grabber", u"Placed"};
        expected.insert(expected.end(), c.Filters.begin(), c.Filters.end());
        EXPECT_EQ(FilterNames(graph.Get()), expected);
    }
}

} // namespace
