// The bench's thumbnail page: the panel's layout at the form's size, and a folder of real
// recordings opened through the page, pulled into thumbnails while the test waits.
#include "TestUnit.h"

#include "MediaFixtures.h"

#include "graph/mpgConfInt.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/FolderDialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

class ThumbnailPage : public ::testing::Test {
protected:
    QTemporaryDir work;
    QString oldCwd = QDir::currentPath();
    TTestForm *form = nullptr;
    TSelectDirectoryHook oldHook;

    void SetUp() override
    {
        // The program binds the built-in configuration library for its lifetime; so does
        // this test executable.
        static TBuiltInConfigLibrary configLibrary;
        QDir::setCurrent(work.path());
        Application->Initialize();
        form = new TTestForm(nullptr);
        form->RecDB->SetRecDBPath(work.path());
        form->RecDB->CreateRecDBTables();
        form->Show();
        form->RadioGroup1->SetItemIndex(0);
        form->RadioGroup1Click(form->RadioGroup1);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form->Free();
        SetSelectDirectoryHook(oldHook);
        QDir::setCurrent(oldCwd);
    }
    QImage ItemPicture(int index)
    {
        TSite site;
        if (!form->VxRecThumbPanel1->GetSiteInfo(site, index) || !site.Image->Picture()->Graphic())
            return {};
        return site.Image->Picture()->Graphic()->ToImage();
    }
};

} // namespace

TEST_F(ThumbnailPage, PanelFillsThePageAtTheFormsSize)
{
    TVxRecThumbPanel *panel = form->VxRecThumbPanel1;
    EXPECT_TRUE(form->Button1->Showing());
    EXPECT_EQ(panel->BoundsRect(), Bounds(256, 4, 714, 712));
    panel->Repaint();
    QApplication::processEvents();
    TSite first, second, third;
    ASSERT_TRUE(panel->GetSiteInfo(first, 0));
    ASSERT_TRUE(panel->GetSiteInfo(second, 1));
    ASSERT_TRUE(panel->GetSiteInfo(third, 2));
    EXPECT_EQ(first.Shape->Width(), 335);
    EXPECT_EQ(first.Shape->Height(), 188);
    EXPECT_EQ(second.Shape->Left() - first.Shape->Left(), 370);
    EXPECT_EQ(third.Shape->Top() - first.Shape->Top(), 223);
    EXPECT_EQ(first.Number->Caption(), "1");
}

TEST_F(ThumbnailPage, AChosenFolderGetsAThumbnailForEveryRecording)
{
    const QString folder = work.filePath("recordings");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(fixtures::Path("mpeg2.mpg"), folder + "/a.mpg"));
    ASSERT_TRUE(QFile::copy(fixtures::Path("h264.mkv"), folder + "/c.mkv"));
    // Not a recording, though named like one: it keeps the default picture and the pull
    // goes on with the next file.
    QFile junk(folder + "/b.ts");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    QString offered;
    oldHook = SetSelectDirectoryHook([&](const QString &, const QString &, QString &dir) {
        offered = dir;
        dir = folder;
        return true;
    });
    QTest::mouseClick(form->btnChooseFolder->Handle(), Qt::LeftButton);
    EXPECT_EQ(offered, folder) << "the working folder's recordings are offered first";
    ASSERT_EQ(form->FilesFound(), 3);

    QDeadlineTimer deadline(120000);
    while ((form->Pulling() || form->FilesDone() < 3) && !deadline.hasExpired())
        QTest::qWait(50);
    ASSERT_EQ(form->FilesDone(), 3);
    EXPECT_EQ(form->lblProgress->Caption(), "3 of 3 files");

    const QImage fallback = ItemPicture(1);
    for (int i : {0, 2}) {
        const QImage thumb = ItemPicture(i);
        ASSERT_FALSE(thumb.isNull()) << i;
        EXPECT_NE(thumb, fallback) << "item " << i << " shows a key frame";
    }

    // Clicking a thumbnail names its file on the catalogue page.
    TSite site;
    ASSERT_TRUE(form->VxRecThumbPanel1->GetSiteInfo(site, 2));
    QTest::mouseClick(site.Image->Handle() ? site.Image->Handle() : form->VxRecThumbPanel1->Handle(),
                      Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form->cbFilename->Text(), folder + "/c.mkv");
}

TEST_F(ThumbnailPage, ChoosingAnotherFolderDuringAPullStartsOverCleanly)
{
    const QString first = work.filePath("first"), second = work.filePath("second");
    QDir().mkpath(first);
    QDir().mkpath(second);
    for (const char *name : {"a.mpg", "b.mpg", "c.mpg"})
        ASSERT_TRUE(QFile::copy(fixtures::Path("mpeg2.mpg"), first + "/" + name));
    ASSERT_TRUE(QFile::copy(fixtures::Path("h264.mp4"), second + "/d.mp4"));
    QStringList messages;
    const TMessageBoxHook oldBoxHook = SetMessageBoxHook([&](const TMessageBox &box) { messages << box.Text; });

    form->ShowFolder(first);
    ASSERT_TRUE(form->Pulling());
    form->ShowFolder(second);
    QDeadlineTimer deadline(120000);
    while ((form->Pulling() || form->FilesDone() < 1) && !deadline.hasExpired())
        QTest::qWait(50);
    QTest::qWait(200); // the replaced run's end arrives too
    SetMessageBoxHook(oldBoxHook);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_FALSE(form->Pulling());
    EXPECT_EQ(form->FilesFound(), 1);
    EXPECT_EQ(form->lblProgress->Caption(), "1 of 1 files");
    EXPECT_FALSE(ItemPicture(0).isNull());
}
