// BMP file images as bitmaps write and read them: layout, every pixel format, foreign
// variants (top-down, own bit masks) and damaged input.
#include "vcl/Bitmap.h"
#include "vcl/BmpCodec.h"
#include "vcl/Streams.h"
#include "vcl/SysUtils.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

using namespace vcl;

namespace {

quint32 U32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 U16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
qint32 S32(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

// A picture whose pixels all differ from their neighbours, in the given format.
QImage Pattern(QImage::Format format, int w = 13, int h = 7)
{
    QImage rgb(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.setPixel(x, y, qRgba(x * 19 % 256, y * 37 % 256, (x * y * 11 + 60) % 256, 40 + (x + y) * 9));
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        const int colours = format == QImage::Format_Mono ? 2 : 200;
        QImage img(w, h, format);
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i)
            table.append(qRgb(i, 255 - i, (i * 7) % 256));
        img.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, static_cast<uint>((x * 3 + y * 5) % colours));
        return img;
    }
    return rgb.convertToFormat(format);
}

QImage Indexed16(int w = 13, int h = 7)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table.append(qRgb(i * 16, 200 - i * 8, i * 5));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, static_cast<uint>((x + 2 * y) % 16));
    return img;
}

void ExpectSamePixels(const QImage &expected, const QImage &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(expected.pixel(x, y), actual.pixel(x, y)) << "pixel " << x << "," << y;
}

// Readers widen channels of fewer than 8 bits differently (shift or shift and fill).
void ExpectNearPixels(const QImage &expected, const QImage &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb e = expected.pixel(x, y), a = actual.pixel(x, y);
            const int worst = std::max({std::abs(qRed(e) - qRed(a)), std::abs(qGreen(e) - qGreen(a)),
                                        std::abs(qBlue(e) - qBlue(a))});
            ASSERT_LE(worst, 8) << "pixel " << x << "," << y;
        }
}

struct TFormatCase {
    const char *name;
    QImage image;
    TPixelFormat writeAs;
    int bits;
    quint32 compression;
    quint32 colours;
    QImage::Format readFormat;
    TPixelFormat readAs;
};

} // namespace

TEST(BmpCodec, EveryPixelFormatRoundTripsWithItsHeaderAndPaddedRows)
{
    using F = QImage::Format;
    using P = TPixelFormat;
    const TFormatCase cases[] = {
        {"mono", Pattern(F::Format_Mono), P::pfDevice, 1, 0, 2, F::Format_Mono, P::pf1bit},
        {"4-bit", Indexed16(), P::pf4bit, 4, 0, 16, F::Format_Indexed8, P::pf4bit},
        {"8-bit", Pattern(F::Format_Indexed8), P::pfDevice, 8, 0, 200, F::Format_Indexed8, P::pf8bit},
        {"15-bit", Pattern(F::Format_RGB555), P::pfDevice, 16, 0, 0, F::Format_RGB555, P::pf15bit},
        {"16-bit", Pattern(F::Format_RGB16), P::pfDevice, 16, 3, 0, F::Format_RGB16, P::pf16bit},
        {"24-bit", Pattern(F::Format_RGB888), P::pfDevice, 24, 0, 0, F::Format_RGB888, P::pf24bit},
        {"24-bit BGR", Pattern(F::Format_BGR888), P::pf24bit, 24, 0, 0, F::Format_RGB888, P::pf24bit},
        {"32-bit", Pattern(F::Format_RGB32), P::pf32bit, 32, 0, 0, F::Format_RGB32, P::pf32bit},
        {"32-bit alpha", Pattern(F::Format_ARGB32), P::pfDevice, 32, 0, 0, F::Format_ARGB32, P::pf32bit},
    };
    for (const TFormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = bmp::Encode(c.image, c.writeAs);
        const int w = c.image.width(), h = c.image.height();
        const quint32 stride = ((w * c.bits + 31) / 32) * 4;
        const quint32 offBits = 14 + 40 + (c.compression == 3 ? 12 : 0) + c.colours * 4;
        ASSERT_GE(file.size(), 54);
        EXPECT_EQ(file.left(2), "BM");
        EXPECT_EQ(U32(file, 2), quint32(file.size()));
        EXPECT_EQ(U32(file, 10), offBits);
        EXPECT_EQ(U32(file, 14), 40u);
        EXPECT_EQ(S32(file, 18), w);
        EXPECT_EQ(S32(file, 22), h); // positive: bottom-up rows
        EXPECT_EQ(U16(file, 26), 1);
        EXPECT_EQ(U16(file, 28), c.bits);
        EXPECT_EQ(U32(file, 30), c.compression);
        EXPECT_EQ(U32(file, 34), stride * h);
        EXPECT_EQ(U32(file, 46), c.colours);
        EXPECT_EQ(quint32(file.size()), offBits + stride * h);

        const bmp::TDecoded back = bmp::Decode(file);
        EXPECT_EQ(back.image.format(), c.readFormat);
        EXPECT_EQ(back.format, c.readAs);
        ExpectSamePixels(c.image, back.image);
        // An independent reader sees the same picture.
        const QImage qtRead = QImage::fromData(file, "BMP");
        ASSERT_FALSE(qtRead.isNull());
        if (c.image.format() != F::Format_ARGB32) // Qt's reader drops alpha of BI_RGB files
            ExpectNearPixels(c.image, qtRead);
    }
}

TEST(BmpCodec, WritesRowsBottomUpInBlueGreenRedOrderPaddedToFourBytes)
{
    QImage img(2, 2, QImage::Format_RGB888);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(0, 1, qRgb(7, 8, 9));
    img.setPixel(1, 1, qRgb(10, 11, 12));
    const QByteArray file = bmp::Encode(img, TPixelFormat::pfDevice);
    const QByteArray rows("\x09\x08\x07\x0c\x0b\x0a\0\0\x03\x02\x01\x06\x05\x04\0\0", 16);
    EXPECT_EQ(file.mid(54), rows);
}

TEST(BmpCodec, ConvertsToTheBitsTheBitmapsPixelFormatAsksFor)
{
    const QImage rgb = Pattern(QImage::Format_RGB32);
    EXPECT_EQ(U16(bmp::Encode(rgb, TPixelFormat::pf24bit), 28), 24);
    EXPECT_EQ(U16(bmp::Encode(rgb, TPixelFormat::pf8bit), 28), 8);
    EXPECT_EQ(U16(bmp::Encode(rgb, TPixelFormat::pf1bit), 28), 1);
    const QByteArray four = bmp::Encode(rgb, TPixelFormat::pf4bit);
    EXPECT_EQ(U16(four, 28), 4);
    EXPECT_LE(U32(four, 46), 16u);
    EXPECT_EQ(bmp::Decode(four).format, TPixelFormat::pf4bit);
    // A grey picture is written as 8 bits with a grey colour table.
    const QByteArray grey = bmp::Encode(Pattern(QImage::Format_Grayscale8), TPixelFormat::pfDevice);
    EXPECT_EQ(U16(grey, 28), 8);
    ExpectSamePixels(Pattern(QImage::Format_Grayscale8), bmp::Decode(grey).image);
    EXPECT_TRUE(bmp::Encode(QImage(), TPixelFormat::pf24bit).isEmpty());
}

namespace {

// A hand-made BMP file image: info header of headerSize bytes, optional masks, pixel rows.
QByteArray MakeFile(int w, int h, int bits, quint32 compression, const QList<quint32> &masks,
                    const QByteArray &pixels, quint32 headerSize = 40)
{
    QByteArray info(headerSize, '\0');
    qToLittleEndian<quint32>(headerSize, info.data());
    qToLittleEndian<qint32>(w, info.data() + 4);
    qToLittleEndian<qint32>(h, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(static_cast<quint16>(bits), info.data() + 14);
    qToLittleEndian<quint32>(compression, info.data() + 16);
    QByteArray maskBytes;
    for (int i = 0; i < masks.size(); ++i) {
        if (headerSize > 40 && 40 + 4 * i + 4 <= int(headerSize))
            qToLittleEndian<quint32>(masks[i], info.data() + 40 + 4 * i);
        else if (headerSize == 40 && i < 3) {
            char m[4];
            qToLittleEndian<quint32>(masks[i], m);
            maskBytes.append(m, 4);
        }
    }
    QByteArray file("BM", 2);
    file.append(12, '\0');
    file += info + maskBytes;
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 10);
    file += pixels;
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 2);
    return file;
}

} // namespace

TEST(BmpCodec, ReadsTopDownFilesAndOwnBitMasks)
{
    // 2 x 2 pixels, 32 bits, top-down, red and blue masks swapped.
    const QByteArray px("\x10\x20\x30\x00\x40\x50\x60\x00\x70\x80\x90\x00\xa0\xb0\xc0\x00", 16);
    const bmp::TDecoded swapped = bmp::Decode(MakeFile(2, -2, 32, 3, {0xFF, 0xFF00, 0xFF0000}, px));
    EXPECT_EQ(swapped.image.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(swapped.image.pixel(1, 1), qRgb(0xa0, 0xb0, 0xc0));
    EXPECT_EQ(swapped.format, TPixelFormat::pfCustom);

    // 16 bits with 4-4-4 masks, a V5 header carrying an alpha mask, bottom-up.
    const QByteArray px16("\x0f\xf0\x00\x00\xf0\x0f\x00\x00", 8); // rows of one pixel + padding
    const bmp::TDecoded v5 = bmp::Decode(MakeFile(1, 2, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, px16, 124));
    EXPECT_EQ(v5.image.pixel(0, 1), qRgba(0, 0, 255, 255)); // first stored row is the bottom one
    EXPECT_EQ(v5.image.pixel(0, 0), qRgba(255, 255, 0, 0));

    // 24 bits top-down: the first stored row is the top one.
    const QByteArray px24("\x01\x02\x03\0\x04\x05\x06\0", 8);
    const bmp::TDecoded top = bmp::Decode(MakeFile(1, -2, 24, 0, {}, px24));
    EXPECT_EQ(top.image.pixel(0, 0), qRgb(3, 2, 1));
    EXPECT_EQ(top.image.pixel(0, 1), qRgb(6, 5, 4));
}

TEST(BmpCodec, ReadsPicturesWrittenByAnotherWriter)
{
    const QImage img = Pattern(QImage::Format_RGB32, 31, 9);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buffer, "BMP"));
    ExpectSamePixels(img, bmp::Decode(file).image);
}

TEST(BmpCodec, DamagedFilesAreRejectedWithTheBitmapMessage)
{
    const QByteArray good = bmp::Encode(Pattern(QImage::Format_RGB888), TPixelFormat::pfDevice);
    auto patched = [&](int at, quint32 value, int size = 4) {
        QByteArray b = good;
        if (size == 2)
            qToLittleEndian<quint16>(static_cast<quint16>(value), b.data() + at);
        else
            qToLittleEndian<quint32>(value, b.data() + at);
        return b;
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"file header only", good.left(14)},
        {"not BM", QByteArray("PK").append(good.mid(2))},
        {"text", QByteArray("this is not a picture at all, just some words of text")},
        {"rows cut short", good.left(good.size() - 1)},
        {"zero width", patched(18, 0)},
        {"zero height", patched(22, 0)},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"most negative height", patched(22, 0x80000000)},
        {"seven bits", patched(28, 7, 2)},
        {"no planes", patched(26, 0, 2)},
        {"run-length coded", patched(30, 1)},
        {"bit fields on 24 bits", patched(30, 3)},
        {"core header", patched(14, 12)},
        {"longer header hiding the rows", patched(14, 124)},
        {"8-bit colour table past the end", MakeFile(4, 4, 8, 0, {}, QByteArray(8, '\0'))},
        {"zero masks", MakeFile(1, 1, 32, 3, {0, 0, 0}, QByteArray(4, '\0'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            bmp::Decode(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "Bitmap image is not valid");
        }
    }
}

TEST(BmpCodec, RandomDamageNeverCrashesTheReader)
{
    std::mt19937 random(1234);
    const QByteArray seeds[] = {bmp::Encode(Pattern(QImage::Format_Indexed8, 5, 3), TPixelFormat::pfDevice),
                                bmp::Encode(Pattern(QImage::Format_RGB16, 5, 3), TPixelFormat::pfDevice),
                                bmp::Encode(Indexed16(5, 3), TPixelFormat::pf4bit)};
    int accepted = 0, rejected = 0;
    for (const QByteArray &seed : seeds) {
        for (int round = 0; round < 3000; ++round) {
            QByteArray b = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < edits; ++i)
                b[static_cast<int>(random() % 70)] = static_cast<char>(random());
            if (random() % 5 == 0)
                b.truncate(static_cast<int>(random() % b.size()));
            try {
                const bmp::TDecoded d = bmp::Decode(b);
                ++accepted;
                for (int y = 0; y < d.image.height(); ++y)
                    for (int x = 0; x < d.image.width(); ++x)
                        (void)d.image.pixel(x, y);
            } catch (const Exception &) {
                ++rejected;
            }
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}
