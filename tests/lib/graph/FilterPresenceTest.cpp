// Which codec sets count as installed, with families removed from the registry.
#include "graph/FilterPresence.h"
#include "graph/mpgConfInt.h"

#include "com/Apartment.h"
#include "com/ClassRegistry.h"
#include "outside/IndexServer.h"
#include "outside/Installation.h"

#include <gtest/gtest.h>

namespace {

using outside::TFamily;
using S = TFilterSet;

TEST(FilterPresenceTest, FamiliesFollowTheInstalledFilters) {
    com::TComInitializer com;
    TBuiltInConfigLibrary library;
    const TFilterSets all{S::Moonlight, S::Elecard, S::DScaler, S::FFDShow, S::Korvel};
    const struct {
        TFamily Removed;
        TFilterSets Index, NoIndex;
    } cases[] = {
        {TFamily::Moonlight, {S::Elecard, S::DScaler, S::FFDShow, S::Korvel}, {S::Elecard, S::DScaler, S::FFDShow, S::Korvel}},
        {TFamily::Elecard, {S::Moonlight, S::DScaler, S::FFDShow, S::Korvel}, {S::Moonlight, S::DScaler, S::FFDShow, S::Korvel}},
        {TFamily::DScaler, {S::Moonlight, S::Elecard, S::FFDShow, S::Korvel}, {S::Moonlight, S::Elecard, S::FFDShow, S::Korvel}},
        // Without ffdshow neither FFDShow nor Korvel graphs have a decoder.
        {TFamily::FFDShow, {S::Moonlight, S::Elecard, S::DScaler}, {S::Moonlight, S::Elecard, S::DScaler}},
        // Without the Korvel splitters only the outside index readers can index.
        {TFamily::Korvel, {S::Moonlight, S::Elecard}, {S::Moonlight, S::Elecard, S::DScaler, S::FFDShow}},
        {TFamily::MicrosoftDemux, all, all},
    };
    for (const auto &c : cases) {
        const outside::TScopedUninstall removed(c.Removed);
        TFilterSets index, noIndex;
        ASSERT_EQ(CheckFiltersPresent(index, noIndex), 1);
        EXPECT_EQ(index.Bits(), c.Index.Bits()) << int(c.Removed);
        EXPECT_EQ(noIndex.Bits(), c.NoIndex.Bits()) << int(c.Removed);
    }

    // Without the index server Moonlight and Elecard still decode, but not by index.
    ASSERT_TRUE(com::UnregisterComClass(CLASS_MIxReader));
    const TFilterSets index = InstalledFilterSets(true), noIndex = InstalledFilterSets(false);
    outside::RegisterIndexServer();
    EXPECT_EQ(index, (TFilterSets{S::DScaler, S::FFDShow, S::Korvel}));
    EXPECT_EQ(noIndex, all);
    // The codec sets as bits: Moonlight 2, Elecard 4, DScaler 8, FFDShow 16, Korvel 32.
    EXPECT_EQ(all.Bits(), 2 + 4 + 8 + 16 + 32);
}

} // namespace
