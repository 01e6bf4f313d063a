// Drives the bench form as a user would: buttons clicked with the mouse, text typed into
// the boxes, results read back from the controls and from the catalogue file.
#include "TestUnit.h"

#include "vcl/Application.h"
#include "vcl/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

class BenchFixture : public ::testing::Test {
protected:
    QTemporaryDir work;
    QString oldCwd = QDir::currentPath();
    TTestForm *form = nullptr;
    QStringList messages;
    TMessageBoxHook oldHook;

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        QDir(work.path()).mkdir("recordings");
        for (const char *name : {"b.mpg", "a.ts", "News 18:30.mpg", "notes.txt"})
            QFile(work.filePath(QString("recordings/") + name)).open(QIODevice::WriteOnly);
        QImage sunset(720, 576, QImage::Format_RGB888);
        sunset.fill(QColor(250, 140, 40));
        ASSERT_TRUE(sunset.save(work.filePath("sunset.jpg"), "JPEG"));
        QDir::setCurrent(work.path());
        oldHook = SetMessageBoxHook([this](const TMessageBox &box) { messages << box.Text; });
        Application->Initialize();
        form = new TTestForm(nullptr);
        form->RecDB->SetRecDBPath(work.path());
        form->RecDB->CreateRecDBTables();
        form->Show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form->Free();
        SetMessageBoxHook(oldHook);
        QDir::setCurrent(oldCwd);
    }
    void Click(TControl *c)
    {
        QTest::mouseClick(c->Handle(), Qt::LeftButton);
        QApplication::processEvents();
    }
    void Type(TEdit *edit, const QString &text)
    {
        edit->SetText(QString());
        QTest::keyClicks(edit->Handle(), text);
    }
    void ChooseFile(const QString &path) { form->cbFilename->SetText(path); }
    bool Green() const { return form->Color() == RGB(192, 220, 192); }
};

} // namespace

TEST_F(BenchFixture, StartsOnTheCataloguePageWithTheListedControls)
{
    EXPECT_EQ(form->Caption(), "TestForm");
    EXPECT_EQ(form->ClientWidth(), 1021);
    EXPECT_EQ(form->ClientHeight(), 776);
    EXPECT_EQ(form->TransPC->PageIndex(), 1);
    EXPECT_EQ(form->TransPC->ActivePage(), form->TransTabSheet1);
    EXPECT_EQ(form->TransPC->TopMargin(), 0);
    EXPECT_EQ(form->TransTabSheet1->BoundsRect(), Bounds(0, 0, 1015, 721));
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(form->cbFilename->BoundsRect().TopLeft(), Point(80, 24));
    EXPECT_EQ(form->cbFilename->Width(), 281);
    // The media files of the recordings folder, by name in any case, then one empty entry.
    const QStringList items = form->cbFilename->Items()->ToQStringList();
    EXPECT_EQ(items.join('|').toStdString(),
              QStringList({work.filePath("recordings/a.ts"), work.filePath("recordings/b.mpg"),
                           work.filePath("recordings/News 18:30.mpg"), QString()})
                  .join('|')
                  .toStdString());
    EXPECT_EQ(form->cbFilename->Text(), items[0]);
    EXPECT_EQ(form->edtPosition->Text(), "1000");
    EXPECT_EQ(form->edtViewCount->Text(), "0");
    EXPECT_TRUE(form->cbIncViewCount->Checked());
    EXPECT_EQ(form->FindComponent("Edit24")->Name(), "Edit24");
    auto *edit24 = static_cast<TEdit *>(form->FindComponent("Edit24"));
    EXPECT_EQ(edit24->BoundsRect(), Bounds(569, 504 + 123, 160, 21));
    EXPECT_EQ(edit24->Text(), "Edit1");
    EXPECT_FALSE(form->Image20->Picture()->Empty());
}

TEST_F(BenchFixture, RadioGroupSwitchesPages)
{
    form->RadioGroup1->SetItemIndex(0);
    form->RadioGroup1Click(form->RadioGroup1);
    EXPECT_EQ(form->TransPC->ActivePage(), form->TransTabSheet2);
    EXPECT_TRUE(form->Button1->Showing());
    EXPECT_FALSE(form->btnSet->Showing());
}

TEST_F(BenchFixture, SetStoresOnlyNotesWhenNotesAreGiven)
{
    const QString file = work.filePath("recordings/News 18:30.mpg");
    ChooseFile(file);
    Type(form->edtNotes, "evening news");
    Type(form->edtPosition, "777");
    Click(form->btnSet);
    EXPECT_FALSE(Green());
    qint64 position = -1;
    ASSERT_TRUE(form->RecDB->GetRecData(file, position));
    EXPECT_EQ(position, 0) << "the position box is not read when notes are given";

    Type(form->edtNotes, "");
    Click(form->btnGetNotes);
    EXPECT_EQ(form->edtNotes->Text(), "evening news");
    EXPECT_EQ(form->edtViewCount->Text(), "0");
}

TEST_F(BenchFixture, SetStoresPositionAndCountsAViewWhenTicked)
{
    ChooseFile("/media/tv/film.mpg");
    Click(form->btnSet);
    Type(form->edtPosition, "0");
    Click(form->btnGetPos);
    EXPECT_EQ(form->edtPosition->Text(), "1000");
    Click(form->btnGetNotes);
    EXPECT_EQ(form->edtViewCount->Text(), "1");

    Click(form->cbIncViewCount);
    ASSERT_FALSE(form->cbIncViewCount->Checked());
    Type(form->edtPosition, "2000");
    Click(form->btnSet);
    Click(form->btnGetNotes);
    EXPECT_EQ(form->edtViewCount->Text(), "1");
    Click(form->btnGetPos);
    EXPECT_EQ(form->edtPosition->Text(), "2000");
}

TEST_F(BenchFixture, GetPosOfAnUnknownFileTurnsTheFormGreen)
{
    ChooseFile("/media/tv/unknown.mpg");
    Type(form->edtPosition, "1234");
    Click(form->btnGetPos);
    EXPECT_TRUE(Green());
    EXPECT_EQ(form->Caption(), "TestForm - Get Pos failed");
    EXPECT_EQ(form->edtPosition->Text(), "1234");
    // The next press other than Enum sets the colour and the caption back.
    Click(form->btnGetNotes);
    EXPECT_FALSE(Green());
    EXPECT_EQ(form->Caption(), "TestForm");
    EXPECT_EQ(form->edtViewCount->Text(), "0");
}

TEST_F(BenchFixture, ASetTheCatalogueCannotStoreIsNamedInTheCaption)
{
    // A folder where the catalogue file should be: nothing can be stored.
    ASSERT_TRUE(QDir(work.path()).mkdir("folder.db"));
    form->RecDB->SetRecDBFilename("folder.db");
    ChooseFile("/media/tv/film.mpg");
    Click(form->btnSet);
    EXPECT_TRUE(Green());
    EXPECT_EQ(form->Caption(), "TestForm - Set failed");
    form->RecDB->SetRecDBFilename("DB.db");
    Click(form->btnSet);
    EXPECT_EQ(form->Caption(), "TestForm");
}

TEST_F(BenchFixture, ABadPositionIsReportedAndNothingIsStored)
{
    ChooseFile("/media/tv/film.mpg");
    Type(form->edtPosition, "12x");
    Click(form->btnSet);
    EXPECT_EQ(messages, QStringList{"'12x' is not a valid integer value"});
    EXPECT_FALSE(Green());
    qint64 position = 0;
    EXPECT_FALSE(form->RecDB->GetRecData("/media/tv/film.mpg", position));
}

TEST_F(BenchFixture, LoadPictureStoresTheSunsetAndGetNotesShowsIt)
{
    ChooseFile("/media/tv/film.mpg");
    Click(form->btnLoadPicture);
    EXPECT_FALSE(Green());
    Click(form->btnGetNotes);
    ASSERT_NE(form->Image->Picture()->Graphic(), nullptr);
    const QImage shown = form->Image->Picture()->Graphic()->ToImage();
    EXPECT_EQ(shown.size(), QSize(720, 576));
    const QColor middle = shown.pixelColor(360, 288);
    EXPECT_NEAR(middle.red(), 250, 6);
    EXPECT_NEAR(middle.green(), 140, 6);

    QFile::remove("sunset.jpg");
    Click(form->btnLoadPicture);
    ASSERT_EQ(messages.size(), 1);
}

TEST_F(BenchFixture, EnumListsTheFolderAndSendsTheThirteenthOnToSlotZero)
{
    for (int i = 0; i < 13; ++i) {
        ChooseFile(QString("/media/tv/show%1.mpg").arg(i, 2, 10, QChar('0')));
        Type(form->edtNotes, QString("notes %1").arg(i));
        Click(form->btnSet);
    }
    ChooseFile("/media/other/x.mpg");
    Click(form->btnSet);
    ChooseFile("/media/tv/anything.mpg");
    Click(form->btnEnum);
    EXPECT_EQ(form->edtEnumCount->Text(), "13");
    TEdit *title, *notes;
    TImage *picture;
    form->GetEdits(title, notes, picture, 1);
    EXPECT_EQ(title->Text(), "/media/tv/show01.mpg");
    EXPECT_EQ(notes->Text(), "notes 1");
    form->GetEdits(title, notes, picture, 0);
    EXPECT_EQ(title->Text(), "/media/tv/show12.mpg");

    ChooseFile("/media/empty/none.mpg");
    Click(form->btnEnum);
    EXPECT_EQ(form->edtEnumCount->Text(), "0");
    EXPECT_EQ(title->Text(), "");
}
