// The transport bar and the timeline bound to the real DVD player on a generated volume
// that starts its title at once: the player's hooks enable them, press the button of its
// state and move the cursor as the title plays; closing the disc disables them again.
#include "controls/VxPlayerControls.h"
#include "controls/VxPlayerTimeline.h"

#include "DvdFixtures.h"

#include "com/Apartment.h"
#include "player/VxDvdPlayerLib.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(DvdPlayerHooks, BarAndTimelineFollowTheDvdPlayer)
{
    ASSERT_FALSE(dvdfixtures::Folder().isEmpty());
    const vcl::TMessageBoxHook boxes =
        vcl::SetMessageBoxHook([](const vcl::TMessageBox &box) { ADD_FAILURE() << box.Text.toStdString(); });
    com::TComInitializer com;
    {
        vcl::TForm form(nullptr);
        form.SetBounds(0, 0, 533, 399);
        auto *player = new TVxDvdPlayer(&form);
        player->SetParent(&form);
        player->SetBounds(10, 2, 512, 307);
        auto *line = new TVxPlayerTimeline(&form);
        line->SetBounds(10, 310, 512, 32);
        auto *bar = new TVxPlayerControls(&form);
        bar->SetParent(&form);
        bar->SetBounds(10, 345, 509, 32);
        bar->SetFullStateUpdate(true);
        form.Show();
        bar->SetPlayerLib(player);
        line->SetPlayerLib(player);
        EXPECT_FALSE(bar->Enabled());
        EXPECT_FALSE(line->Enabled());

        QString error;
        ASSERT_TRUE(player->PlayDVD(dvdfixtures::Path("NOMENU"), error)) << error.toStdString();
        EXPECT_TRUE(bar->Enabled());
        EXPECT_TRUE(line->Enabled());
        EXPECT_TRUE(bar->Buttons()[btPlay]->Enabled());

        ASSERT_TRUE(bar->ButtonClick(btPlay));
        EXPECT_EQ(player->PlayerState(), psPlay);
        EXPECT_TRUE(bar->Buttons()[btPlay]->Down());
        // The title's time events move the cursor.
        EXPECT_TRUE(QTest::qWaitFor([&] { return line->Position() > 0.0; }, 10000));

        ASSERT_TRUE(bar->ButtonClick(btStop));
        EXPECT_EQ(player->PlayerState(), psPause);
        EXPECT_TRUE(bar->Buttons()[btStop]->Down());

        player->CloseDvd();
        EXPECT_FALSE(bar->Enabled());
        EXPECT_FALSE(line->Enabled());
        EXPECT_TRUE(bar->EnabledButtons().Empty());
    }
    vcl::SetMessageBoxHook(boxes);
}
