// File dialogs and the input query answered through their hooks and, once, by typing into
// the real dialog; the status bar; bitmaps from the program's resources.
#include "vcl/Bitmap.h"
#include "vcl/Dialogs.h"
#include "vcl/FileDialog.h"
#include "vcl/Form.h"
#include "vcl/StatusBar.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Answers every file dialog with the given name and records what the dialog asked.
class TDialogAnswer {
public:
    explicit TDialogAnswer(QString answer, bool confirm = true)
    {
        FPrevious = SetFileDialogHook([this, answer, confirm](TOpenDialog &d) {
            Asked = d.Title() + " in " + d.InitialDir() + " for " + d.Filter() + (d.IsSaveDialog() ? " (save)" : "");
            if (confirm)
                d.SetFileName(answer);
            return confirm;
        });
    }
    ~TDialogAnswer() { SetFileDialogHook(FPrevious); }
    QString Asked;

private:
    TFileDialogHook FPrevious;
};

void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(FileDialogs, FilterTextsBecomeNamedPatternLists)
{
    struct Case {
        const char *filter;
        std::vector<TFileFilter> parsed;
    };
    const Case cases[] = {
        {"DVD information|VIDEO_TS.IFO|DVD File information (*.ifo)|*.ifo",
         {{"DVD information", {"VIDEO_TS.IFO"}}, {"DVD File information (*.ifo)", {"*.ifo"}}}},
        {"Bitmap files (*.bmp)|*.BMP", {{"Bitmap files (*.bmp)", {"*.BMP"}}}},
        {"Recordings|*.mpg; *.ts", {{"Recordings", {"*.mpg", "*.ts"}}}},
        // An odd number of parts: the name left without a pattern is dropped.
        {"Pictures|*.jpg|Orphan", {{"Pictures", {"*.jpg"}}}},
        {"Orphan", {}},
        {"", {}},
        {"||", {}},
        {"|*.txt", {{"*.txt", {"*.txt"}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseFileFilter(QString::fromUtf8(c.filter)), c.parsed) << c.filter;
}

TEST(FileDialogs, HookAnswersAndTheDefaultExtensionCompletesTypedNames)
{
    QTemporaryDir dir;
    Touch(dir.filePath("README"));
    TForm form(nullptr);
    auto *save = new TSaveDialog(&form);
    save->SetDefaultExt(".bmp");
    save->SetFileName("Untitled.bmp");
    save->SetTitle("Save image to file");
    save->SetFilter("Bitmap files (*.bmp)|*.BMP");
    save->SetInitialDir(dir.path());
    {
        TDialogAnswer answer(dir.filePath("frame"));
        ASSERT_TRUE(save->Execute());
        EXPECT_EQ(answer.Asked, "Save image to file in " + dir.path() + " for Bitmap files (*.bmp)|*.BMP (save)");
        EXPECT_EQ(save->FileName(), dir.filePath("frame.bmp"));
        EXPECT_EQ(save->Files(), QStringList{dir.filePath("frame.bmp")});
    }
    {
        TDialogAnswer answer(dir.filePath("shot.png"));
        ASSERT_TRUE(save->Execute());
        EXPECT_EQ(save->FileName(), dir.filePath("shot.png")); // an extension of its own stays
    }
    {
        TDialogAnswer cancel("ignored", false);
        EXPECT_FALSE(save->Execute());
        EXPECT_EQ(save->FileName(), dir.filePath("shot.png"));
    }

    auto *open = new TOpenDialog(&form);
    open->SetDefaultExt("ifo");
    {
        // An existing file is taken as named; a missing one gets the extension.
        TDialogAnswer answer(dir.filePath("README"));
        ASSERT_TRUE(open->Execute());
        EXPECT_EQ(open->FileName(), dir.filePath("README"));
    }
    {
        TDialogAnswer answer(dir.filePath("VIDEO_TS"));
        ASSERT_TRUE(open->Execute());
        EXPECT_EQ(open->FileName(), dir.filePath("VIDEO_TS.ifo"));
    }
    {
        TDialogAnswer empty("");
        EXPECT_FALSE(open->Execute()); // confirming no file is no choice
    }
}

TEST(InputQueries, HookAnswersAndACancelKeepsTheValue)
{
    QString asked;
    bool confirm = true;
    const TInputQueryHook previous = SetInputQueryHook([&](const QString &caption, const QString &prompt, QString &v) {
        asked = caption + ": " + prompt + " [" + v + "]";
        v = "http://www.example.org/";
        return confirm;
    });
    QString value = "http://www.";
    EXPECT_TRUE(InputQuery("Web Site Address", "Please enter the Web Site address", value));
    EXPECT_EQ(asked, "Web Site Address: Please enter the Web Site address [http://www.]");
    EXPECT_EQ(value, "http://www.example.org/");
    confirm = false;
    value = "http://www.";
    EXPECT_FALSE(InputQuery("Web Site Address", "Please enter the Web Site address", value));
    EXPECT_EQ(value, "http://www.");
    SetInputQueryHook(previous);
}

// Driven as a user does, on the platform the tests run on (also under an X server).
TEST(RealDialogs, OpenDialogListsFilesOfAnyCaseAndTakesATypedName)
{
    QTemporaryDir dir;
    Touch(dir.filePath("VIDEO_TS.IFO"));
    Touch(dir.filePath("VTS_01_0.IFO"));
    Touch(dir.filePath("notes.txt"));
    TForm form(nullptr);
    auto *open = new TOpenDialog(&form);
    open->SetFilter("DVD information|VIDEO_TS.IFO|DVD File information (*.ifo)|*.ifo");
    open->SetFilterIndex(2);
    open->SetDefaultExt("ifo");
    open->SetInitialDir(dir.path());
    open->SetTitle("Open a disc");
    open->SetOptions({ofFileMustExist});

    int listed = -1;
    QString title;
    QStringList patterns;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        patterns = dialog->nameFilters();
        auto *view = dialog->findChild<QListView *>("listView");
        // The folder is read in the background: wait for the two pictures to show.
        if (view)
            (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 5000);
        listed = view ? view->model()->rowCount(view->rootIndex()) : -1;
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        if (!name)
            return;
        name->setText("VIDEO_TS.IFO");
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Whatever happens, the dialog does not stay open.
    QTimer::singleShot(10000, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QDialog *>(w))
                w->close();
    });
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(title, "Open a disc");
    // A name that shows its pattern already does not get it twice.
    EXPECT_EQ(patterns, QStringList({"DVD information (VIDEO_TS.IFO)", "DVD File information (*.ifo)"}));
    EXPECT_EQ(listed, 2); // both IFO files, whatever their case; not the text file
    EXPECT_EQ(open->FileName(), dir.filePath("VIDEO_TS.IFO"));
    EXPECT_EQ(open->FilterIndex(), 2);
}

TEST(StatusBars, PanelsShareTheBarAlongTheBottomOfTheForm)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 533, 399);
    auto *bar = new TStatusBar(&form);
    bar->SetParent(&form);
    EXPECT_EQ(bar->BoundsRect(), Rect(0, 380, 533, 399));
    TStatusPanel *first = bar->Panels()->Add();
    first->SetWidth(100);
    first->SetText("Chapter 3");
    TStatusPanel *second = bar->Panels()->Add();
    second->SetWidth(40);
    EXPECT_EQ(bar->PanelRect(0), Rect(0, 0, 100, 19));
    EXPECT_EQ(bar->PanelRect(1), Rect(100, 0, 533, 19)); // the last reaches the edge
    EXPECT_EQ(bar->PanelRect(2), TRect{});
    form.Show();

    // Text shows in the first panel only; simple text then takes the whole bar.
    const auto dark = [&](const TRect &r) {
        const QImage shot = bar->Handle()->grab().toImage();
        int n = 0;
        for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
            for (int x = r.Left + 2; x < r.Right - 2; ++x)
                n += qGray(shot.pixel(x, y)) < 80;
        return n;
    };
    EXPECT_GT(dark(bar->PanelRect(0)), 0);
    EXPECT_EQ(dark(bar->PanelRect(1)), 0);
    bar->SetSimpleText("Loading");
    bar->SetSimplePanel(true);
    EXPECT_EQ(bar->PanelRect(0), TRect{});
    EXPECT_EQ(dark(Rect(0, 0, 100, 19)), dark(Rect(0, 0, 533, 19)));
    EXPECT_GT(dark(Rect(0, 0, 533, 19)), 0);
    bar->Panels()->Clear();
    EXPECT_EQ(bar->Panels()->Count(), 0);
}

TEST(ResourceBitmaps, LoadByNameInAnyCaseAndFailClearlyWhenMissing)
{
    TBitmap glyph;
    glyph.LoadFromResourceName("PLAY");
    ASSERT_EQ(glyph.Width(), 4);
    ASSERT_EQ(glyph.Height(), 2);
    EXPECT_EQ(glyph.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(glyph.Canvas()->Pixels(3, 1), clBlue);
    TBitmap lower;
    lower.LoadFromResourceName("play");
    EXPECT_EQ(lower.Width(), 4);
    try {
        glyph.LoadFromResourceName("GOTOSTART");
        FAIL() << "a missing resource loaded";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Resource GOTOSTART not found");
    }
    EXPECT_EQ(glyph.Width(), 4); // the picture is kept
}
