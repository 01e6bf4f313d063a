// TBitmap written to and read from streams: the bits each pixel format writes, the pixel
// format read back, several pictures in one stream, junk left without effect.
#include "vcl/Bitmap.h"
#include "vcl/Streams.h"
#include "vcl/SysUtils.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

QImage Pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 19 % 256, y * 37 % 256, (x * y * 11 + 60) % 256));
    return img;
}

void ExpectSamePixels(const QImage &expected, const QImage &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(expected.pixel(x, y), actual.pixel(x, y)) << "pixel " << x << "," << y;
}

} // namespace

TEST(BitmapStream, EachPixelFormatWritesItsBitsAndReadsBackAsItself)
{
    const struct {
        TPixelFormat format;
        int bits;
        TPixelFormat readAs;
    } cases[] = {
        {pf1bit, 1, pf1bit},    {pf4bit, 4, pf4bit},   {pf8bit, 8, pf8bit},   {pf15bit, 16, pf15bit},
        {pf16bit, 16, pf16bit}, {pf24bit, 24, pf24bit}, {pf32bit, 32, pf32bit}, {pfDevice, 32, pf32bit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        TBitmap bitmap;
        bitmap.SetImage(Pattern(13, 7));
        bitmap.SetPixelFormat(c.format);
        TMemoryStream stream;
        bitmap.SaveToStream(stream);
        ASSERT_GT(stream.Size(), 54);
        EXPECT_EQ(stream.Bytes().left(2), "BM");
        EXPECT_EQ(qFromLittleEndian<quint16>(stream.Bytes().constData() + 28), c.bits);

        stream.SetPosition(0);
        TBitmap back;
        back.LoadFromStream(stream);
        EXPECT_EQ(back.PixelFormat(), c.readAs);
        ExpectSamePixels(bitmap.Image(), back.Image());
    }
}

TEST(BitmapStream, ABitmapReadsItsPictureAndLeavesTheStreamAfterIt)
{
    TBitmap first, second;
    first.SetImage(Pattern(7, 5));
    first.SetPixelFormat(pf24bit);
    second.SetImage(Pattern(3, 9));
    second.SetPixelFormat(pf8bit);
    TMemoryStream stream;
    first.SaveToStream(stream);
    const qint64 firstSize = stream.Size();
    second.SaveToStream(stream);
    stream.WriteBuffer("tail", 4);

    stream.SetPosition(0);
    TBitmap a, b;
    int changes = 0;
    a.OnChange = [&](TObject *) { ++changes; };
    a.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), firstSize);
    b.LoadFromStream(stream);
    EXPECT_EQ(stream.Size() - stream.Position(), 4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    ExpectSamePixels(first.Image(), a.Image());
    ExpectSamePixels(second.Image(), b.Image());

    // Junk leaves the bitmap and the stream position as they were.
    TMemoryStream junk;
    junk.WriteBuffer("BM-not-really-a-picture-but-long-enough-for-the-headers-xxxxxxxxxxxx", 68);
    junk.SetPosition(0);
    try {
        a.LoadFromStream(junk);
        ADD_FAILURE() << "junk accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
    EXPECT_EQ(junk.Position(), 0);
    ExpectSamePixels(first.Image(), a.Image());
}

TEST(BitmapStream, AnEmptyBitmapWritesNothing)
{
    TBitmap empty;
    TMemoryStream stream;
    empty.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 0);
}
