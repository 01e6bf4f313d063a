// Colours, the canvas on bitmaps and widgets, bitmap pixel formats and pictures read
// through Qt's codecs.
#include "vcl/Bitmap.h"
#include "vcl/Canvas.h"
#include "vcl/Form.h"
#include "vcl/Image.h"
#include "vcl/Jpeg.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include "vcl/Picture.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vcl;

namespace {

QRgb At(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

TBitmap *WhiteBitmap(int w, int h)
{
    auto *b = new TBitmap;
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    return b;
}

} // namespace

TEST(Colors, RedIsTheLowByteAndSystemColoursResolve)
{
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(clMoneyGreen, RGB(192, 220, 192));
    EXPECT_EQ(15780518, RGB(166, 202, 240));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(QColorToColor(QColor(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
    EXPECT_EQ(QColorToColor(Qt::transparent), clNone);
}

TEST(Canvas, RectanglesCoverTheirLeftAndTopButNotTheirRightAndBottomEdges)
{
    std::unique_ptr<TBitmap> b(WhiteBitmap(20, 20));
    TCanvas *c = b->Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(2, 2, 6, 6));
    EXPECT_EQ(At(b->Image(), 2, 2), 0xFF0000u);
    EXPECT_EQ(At(b->Image(), 5, 5), 0xFF0000u);
    EXPECT_EQ(At(b->Image(), 6, 5), 0xFFFFFFu);
    EXPECT_EQ(At(b->Image(), 5, 6), 0xFFFFFFu);

    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clLime);
    c->Rectangle(10, 10, 15, 15);
    EXPECT_EQ(At(b->Image(), 10, 10), 0x0000FFu); // outline
    EXPECT_EQ(At(b->Image(), 14, 14), 0x0000FFu);
    EXPECT_EQ(At(b->Image(), 12, 12), 0x00FF00u); // inside
    EXPECT_EQ(At(b->Image(), 15, 12), 0xFFFFFFu);

    c->Pen()->SetColor(clBlack);
    c->MoveTo(0, 18);
    c->LineTo(5, 18);
    EXPECT_EQ(At(b->Image(), 0, 18), 0x000000u);
    EXPECT_EQ(At(b->Image(), 4, 18), 0x000000u);
    EXPECT_EQ(At(b->Image(), 5, 18), 0xFFFFFFu); // the end point is not drawn
    EXPECT_EQ(c->PenPos(), Point(5, 18));
}

TEST(Canvas, TextOutDrawsInTheFontColourOnTheBrush)
{
    std::unique_ptr<TBitmap> b(WhiteBitmap(100, 30));
    TCanvas *c = b->Canvas();
    c->Font()->SetColor(clBlue);
    c->Font()->SetHeight(-14);
    c->Brush()->SetColor(clYellow);
    const int w = c->TextWidth("WWW"), h = c->TextHeight("WWW");
    ASSERT_GT(w, 10);
    ASSERT_GE(h, 14);
    c->TextOut(5, 5, "WWW");
    int blue = 0, yellow = 0;
    for (int y = 5; y < 5 + h; ++y)
        for (int x = 5; x < 5 + w; ++x) {
            const QColor p = b->Image().pixelColor(x, y);
            blue += p.blue() > 200 && p.red() < 60;
            yellow += p == QColor(255, 255, 0);
        }
    EXPECT_GT(blue, 10);
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(At(b->Image(), 5 + w + 1, 5), 0xFFFFFFu);
    EXPECT_EQ(c->PenPos(), Point(5 + w, 5));
}

TEST(Canvas, StretchDrawAndTransparentBitmaps)
{
    TBitmap source;
    source.SetPixelFormat(pf24bit);
    source.SetSize(2, 1);
    source.Image().setPixel(0, 0, qRgb(255, 0, 0));
    source.Image().setPixel(1, 0, qRgb(0, 0, 255));

    std::unique_ptr<TBitmap> b(WhiteBitmap(8, 8));
    b->Canvas()->StretchDraw(Rect(0, 0, 8, 4), &source);
    EXPECT_EQ(At(b->Image(), 1, 1), 0xFF0000u);
    EXPECT_EQ(At(b->Image(), 6, 2), 0x0000FFu);
    EXPECT_EQ(At(b->Image(), 6, 5), 0xFFFFFFu);

    // Transparent: the bottom-left pixel's colour (red) is left out.
    source.SetTransparent(true);
    b->Canvas()->Brush()->SetColor(clLime);
    b->Canvas()->FillRect(Rect(0, 0, 8, 8));
    b->Canvas()->Draw(0, 6, &source);
    EXPECT_EQ(At(b->Image(), 0, 6), 0x00FF00u);
    EXPECT_EQ(At(b->Image(), 1, 6), 0x0000FFu);
}

TEST(Bitmap, PixelFormatsMapOntoQtFormatsAndKeepThePicture)
{
    struct Case {
        TPixelFormat format;
        QImage::Format qt;
    };
    const Case cases[] = {
        {pf1bit, QImage::Format_Mono},       {pf4bit, QImage::Format_Indexed8},
        {pf8bit, QImage::Format_Indexed8},   {pf15bit, QImage::Format_RGB555},
        {pf16bit, QImage::Format_RGB16},     {pf24bit, QImage::Format_RGB888},
        {pf32bit, QImage::Format_RGB32},     {pfDevice, QImage::Format_RGB32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        TBitmap b;
        b.SetPixelFormat(pf32bit);
        b.SetSize(4, 4);
        b.Canvas()->Brush()->SetColor(clBlack);
        b.Canvas()->FillRect(Rect(0, 0, 2, 2));
        b.SetPixelFormat(c.format);
        EXPECT_EQ(b.Image().format(), c.qt);
        EXPECT_EQ(b.PixelFormat(), c.format);
        EXPECT_EQ(At(b.Image(), 0, 0), 0x000000u);
        EXPECT_EQ(At(b.Image(), 3, 3), 0xFFFFFFu);
        if (c.format == pf4bit || c.format == pf8bit) {
            EXPECT_EQ(b.Image().colorCount(), c.format == pf4bit ? 16 : 256);
        }
        // Drawing keeps the format, indexed ones included.
        b.Canvas()->Brush()->SetColor(clBlack);
        b.Canvas()->FillRect(Rect(3, 3, 4, 4));
        EXPECT_EQ(b.Image().format(), c.qt);
        EXPECT_EQ(At(b.Image(), 3, 3), 0x000000u);
        // Growing keeps the pixels and adds white.
        b.SetSize(6, 5);
        EXPECT_EQ(At(b.Image(), 0, 0), 0x000000u);
        EXPECT_EQ(At(b.Image(), 5, 4), 0xFFFFFFu);
    }
}

TEST(Bitmap, AssignCopiesAndAnEmptySourceEmpties)
{
    TBitmap a, b;
    a.SetPixelFormat(pf24bit);
    a.SetSize(3, 2);
    b.Assign(&a);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rect(0, 0, 3, 2));
    EXPECT_EQ(At(a.Image(), 0, 0), 0xFFFFFFu); // a copy, not a share
    b.Assign(static_cast<const TBitmap *>(nullptr));
    EXPECT_TRUE(b.Empty());
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        ASSERT_TRUE(image.save(Path("sunset.jpg"), "JPEG", 95));
        ASSERT_TRUE(image.save(Path("sunset.png"), "PNG"));
        QFile bad(Path("bad.jpg"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
    }
    QString Path(const char *name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PictureFiles, LoadsJpegAndPngAndConvertsThemToBitmaps)
{
    for (const char *name : {"sunset.jpg", "sunset.png"}) {
        SCOPED_TRACE(name);
        TPicture picture;
        picture.LoadFromFile(Path(name));
        EXPECT_EQ(picture.Width(), 64);
        EXPECT_EQ(picture.Height(), 48);
        TBitmap bitmap;
        bitmap.Assign(picture.Graphic());
        EXPECT_EQ(bitmap.Width(), 64);
        const QColor c = bitmap.Image().pixelColor(10, 10);
        EXPECT_NEAR(c.red(), 200, 8);
        EXPECT_NEAR(c.green(), 40, 8);
    }
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("sunset.jpg"));
    EXPECT_EQ(jpeg.Width(), 64);
}

TEST_F(PictureFiles, BadFilesRaiseTheLoadersErrors)
{
    TPicture picture;
    try {
        picture.LoadFromFile(Path("missing.jpg"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot open file \"" + Path("missing.jpg") + "\".")) << e.what();
    }
    EXPECT_THROW(
        {
            try {
                picture.LoadFromFile(Path("bad.jpg"));
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), "JPEG image is not valid");
                throw;
            }
        },
        Exception);
    try {
        picture.LoadFromFile(Path("notes.txt"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.txt)");
    }
    // A pipe named like a picture is refused at once instead of holding the thread until
    // someone writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.jpg")).constData(), 0600), 0);
    try {
        picture.LoadFromFile(Path("pipe.jpg"));
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + Path("pipe.jpg") + "\". Not a regular file");
    }
    EXPECT_TRUE(picture.Empty());
}

TEST_F(PictureFiles, AskingForTheBitmapOfAJpegPictureGivesAnEmptyBitmap)
{
    TPicture picture;
    picture.LoadFromFile(Path("sunset.jpg"));
    TBitmap *bitmap = picture.Bitmap();
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(picture.Graphic(), bitmap);
}

TEST_F(PictureFiles, StretchedImageFillsTheControlOnScreen)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.SetColor(clBlue);
    auto *image = new TImage(&form);
    image->SetParent(&form);
    image->SetAlign(alClient);
    image->SetStretch(true);
    image->Picture()->LoadFromFile(Path("sunset.jpg"));
    auto *shape = new TShape(&form);
    shape->SetParent(&form);
    shape->SetBounds(150, 60, 20, 20);
    shape->Brush()->SetColor(clLime);
    shape->Pen()->SetStyle(psClear);
    form.Show();
    const QImage shot = form.Handle()->grab().toImage();
    const QColor corner = shot.pixelColor(195, 5);
    EXPECT_NEAR(corner.red(), 200, 10);
    EXPECT_NEAR(corner.blue(), 40, 10);
    EXPECT_EQ(shot.pixelColor(160, 70), QColor(0, 255, 0));
}

TEST(Controls, MemoOnAButtonFaceFormKeepsItsWindowColour)
{
    TForm form(nullptr);
    form.SetColor(clMoneyGreen);
    auto *memo = new TMemo(&form);
    memo->SetParent(&form);
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    label->SetCaption("Views");
    EXPECT_EQ(memo->Handle()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(label->Color(), clMoneyGreen); // labels take their parent's colour
    EXPECT_EQ(label->Width(), label->Canvas()->TextWidth("Views"));
}
