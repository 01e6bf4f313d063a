#include "BmpCodec.h"
#include "SysUtils.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vcl::bmp {

namespace {

constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiBitfields = 3;

constexpr quint32 kMask555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr quint32 kMask565[3] = {0xF800, 0x07E0, 0x001F};
constexpr quint32 kMask888[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};

[[noreturn]] void Invalid()
{
    throw Exception(QStringLiteral("Bitmap image is not valid"));
}

qint64 RowStride(qint64 width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// ---------------------------------------------------------------- writing

// The sixteen colours a 4-bit bitmap gets when it is made from a picture of more colours.
QList<QRgb> StandardPalette16()
{
    return {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
            0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
            0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
}

QList<QRgb> GreyPalette()
{
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

bool IndicesBelow(const QImage &indexed, int limit)
{
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            if (row[x] >= limit)
                return false;
    }
    return true;
}

// An image in the exact layout that is written, and its bits per pixel.
struct TPlan {
    QImage image;
    int bits = 0;
};

TPlan PlanFor(const QImage &source, TPixelFormat format)
{
    using F = QImage::Format;
    const F f = source.format();
    switch (format) {
    case TPixelFormat::pf1bit:
        return {f == F::Format_Mono ? source : source.convertToFormat(F::Format_Mono), 1};
    case TPixelFormat::pf4bit:
        if (f == F::Format_Indexed8 && source.colorCount() <= 16 && IndicesBelow(source, 16))
            return {source, 4};
        return {source.convertToFormat(F::Format_Indexed8, StandardPalette16()), 4};
    case TPixelFormat::pf8bit:
        return {f == F::Format_Indexed8 ? source : source.convertToFormat(F::Format_Indexed8), 8};
    case TPixelFormat::pf15bit:
        return {source.convertToFormat(F::Format_RGB555), 16};
    case TPixelFormat::pf16bit:
        return {source.convertToFormat(F::Format_RGB16), 16};
    case TPixelFormat::pf24bit:
        return {f == F::Format_BGR888 ? source : source.convertToFormat(F::Format_RGB888), 24};
    case TPixelFormat::pf32bit:
        if (f == F::Format_RGB32 || f == F::Format_ARGB32)
            return {source, 32};
        return {source.convertToFormat(source.hasAlphaChannel() ? F::Format_ARGB32 : F::Format_RGB32), 32};
    case TPixelFormat::pfDevice:
    case TPixelFormat::pfCustom:
        break;
    }
    switch (f) {
    case F::Format_Mono:
        return {source, 1};
    case F::Format_MonoLSB:
        return {source.convertToFormat(F::Format_Mono), 1};
    case F::Format_Indexed8:
        return {source, 8};
    case F::Format_Grayscale8: {
        QImage indexed(source.size(), F::Format_Indexed8);
        indexed.setColorTable(GreyPalette());
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(indexed.scanLine(y), source.constScanLine(y), static_cast<size_t>(source.width()));
        indexed.setDotsPerMeterX(source.dotsPerMeterX());
        indexed.setDotsPerMeterY(source.dotsPerMeterY());
        return {indexed, 8};
    }
    case F::Format_RGB555:
    case F::Format_RGB16:
        return {source, 16};
    case F::Format_RGB888:
    case F::Format_BGR888:
        return {source, 24};
    case F::Format_RGB32:
    case F::Format_ARGB32:
        return {source, 32};
    default:
        if (source.hasAlphaChannel())
            return {source.convertToFormat(F::Format_ARGB32), 32};
        if (source.depth() <= 24)
            return {source.convertToFormat(F::Format_RGB888), 24};
        return {source.convertToFormat(F::Format_RGB32), 32};
    }
}

class TWriter {
public:
    explicit TWriter(QByteArray &out) : FOut(out) {}
    void U16(quint16 v) { Raw(qToLittleEndian(v)); }
    void U32(quint32 v) { Raw(qToLittleEndian(v)); }
    void S32(qint32 v) { Raw(qToLittleEndian(v)); }
    void Bytes(const void *p, qsizetype n) { FOut.append(static_cast<const char *>(p), n); }
    void Zeros(qsizetype n) { FOut.append(n, '\0'); }

private:
    template <typename T> void Raw(T v) { FOut.append(reinterpret_cast<const char *>(&v), sizeof v); }
    QByteArray &FOut;
};

// One pixel row of the plan in BMP order, padding not included.
void AppendRow(QByteArray &row, const QImage &img, int y, int bits)
{
    const int w = img.width();
    const uchar *src = img.constScanLine(y);
    row.clear();
    switch (bits) {
    case 1: {
        const int n = (w + 7) / 8;
        row.append(reinterpret_cast<const char *>(src), n);
        if (w % 8) // clear the bits past the last pixel, which the image leaves undefined
            row[n - 1] = static_cast<char>(row[n - 1] & static_cast<char>(0xFF << (8 - w % 8)));
        break;
    }
    case 4:
        for (int x = 0; x < w; x += 2) {
            const int hi = src[x] & 0x0F;
            const int lo = x + 1 < w ? src[x + 1] & 0x0F : 0;
            row.append(static_cast<char>((hi << 4) | lo));
        }
        break;
    case 8:
        row.append(reinterpret_cast<const char *>(src), w);
        break;
    case 16: {
        const auto *px = reinterpret_cast<const quint16 *>(src);
        for (int x = 0; x < w; ++x) {
            const quint16 v = qToLittleEndian(px[x]);
            row.append(reinterpret_cast<const char *>(&v), 2);
        }
        break;
    }
    case 24:
        if (img.format() == QImage::Format_BGR888) {
            row.append(reinterpret_cast<const char *>(src), qsizetype(w) * 3);
        } else {
            for (int x = 0; x < w; ++x) {
                const char bgr[3] = {static_cast<char>(src[3 * x + 2]), static_cast<char>(src[3 * x + 1]),
                                     static_cast<char>(src[3 * x])};
                row.append(bgr, 3);
            }
        }
        break;
    case 32: {
        const bool alpha = img.format() == QImage::Format_ARGB32;
        const auto *px = reinterpret_cast<const QRgb *>(src);
        for (int x = 0; x < w; ++x) {
            const char bgra[4] = {static_cast<char>(qBlue(px[x])), static_cast<char>(qGreen(px[x])),
                                  static_cast<char>(qRed(px[x])), static_cast<char>(alpha ? qAlpha(px[x]) : 0)};
            row.append(bgra, 4);
        }
        break;
    }
    }
}

// ---------------------------------------------------------------- reading

class TReader {
public:
    explicit TReader(const QByteArray &data) : FData(data) {}
    qint64 Size() const { return FData.size(); }
    quint16 U16(qint64 at) const { return qFromLittleEndian<quint16>(Need(at, 2)); }
    quint32 U32(qint64 at) const { return qFromLittleEndian<quint32>(Need(at, 4)); }
    qint32 S32(qint64 at) const { return qFromLittleEndian<qint32>(Need(at, 4)); }
    const uchar *Bytes(qint64 at, qint64 n) const { return static_cast<const uchar *>(Need(at, n)); }

private:
    const void *Need(qint64 at, qint64 n) const
    {
        if (at < 0 || n < 0 || at > FData.size() || n > FData.size() - at)
            Invalid();
        return FData.constData() + at;
    }
    const QByteArray &FData;
};

struct TChannel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;
    explicit TChannel(quint32 m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m >> shift) {}
    int Value(quint32 pixel, int absent) const
    {
        return max ? static_cast<int>((((pixel & mask) >> shift) * 255u + max / 2) / max) : absent;
    }
};

bool SameMasks(const quint32 *masks, const quint32 (&wanted)[3])
{
    return masks[0] == wanted[0] && masks[1] == wanted[1] && masks[2] == wanted[2];
}

} // namespace

QByteArray Encode(const QImage &image, TPixelFormat format)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const TPlan plan = PlanFor(image, format);
    const QImage &img = plan.image;
    if (img.isNull())
        throw Exception(QStringLiteral("Out of memory while writing a bitmap"));

    const int bits = plan.bits;
    const bool bitfields = img.format() == QImage::Format_RGB16;
    QList<QRgb> table;
    if (bits <= 8) {
        table = img.colorTable();
        if (table.isEmpty())
            table = bits == 1 ? QList<QRgb>{0xFF000000, 0xFFFFFFFF} : GreyPalette().mid(0, 1 << bits);
        table = table.mid(0, 1 << bits);
    }
    const qint64 stride = RowStride(img.width(), bits);
    const qint64 imageSize = stride * img.height();
    const qint64 offBits = kFileHeaderSize + kInfoHeaderSize + (bitfields ? 12 : 0) + qint64(table.size()) * 4;
    const qint64 fileSize = offBits + imageSize;
    if (fileSize > UINT32_MAX)
        throw Exception(QStringLiteral("Bitmap is too large to be written"));

    QByteArray out;
    out.reserve(fileSize);
    TWriter w(out);
    w.Bytes("BM", 2);
    w.U32(static_cast<quint32>(fileSize));
    w.U16(0);
    w.U16(0);
    w.U32(static_cast<quint32>(offBits));
    w.U32(kInfoHeaderSize);
    w.S32(img.width());
    w.S32(img.height()); // positive: rows are stored bottom-up
    w.U16(1);
    w.U16(static_cast<quint16>(bits));
    w.U32(bitfields ? kBiBitfields : kBiRgb);
    w.U32(static_cast<quint32>(imageSize));
    w.S32(std::max(0, img.dotsPerMeterX()));
    w.S32(std::max(0, img.dotsPerMeterY()));
    w.U32(static_cast<quint32>(table.size()));
    w.U32(0);
    if (bitfields)
        for (quint32 m : kMask565)
            w.U32(m);
    for (QRgb c : table) {
        const char quad[4] = {static_cast<char>(qBlue(c)), static_cast<char>(qGreen(c)),
                              static_cast<char>(qRed(c)), 0};
        w.Bytes(quad, 4);
    }
    QByteArray row;
    for (int y = img.height() - 1; y >= 0; --y) {
        AppendRow(row, img, y, bits);
        w.Bytes(row.constData(), row.size());
        w.Zeros(stride - row.size());
    }
    return out;
}

TDecoded Decode(const QByteArray &file)
{
    const TReader r(file);
    if (r.Size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        Invalid();
    const quint32 headerSize = r.U32(14);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        Invalid();
    const qint64 width = r.S32(18);
    const qint64 rawHeight = r.S32(22);
    const int bits = r.U16(28);
    const quint32 compression = r.U32(30);
    const quint32 colorsUsed = r.U32(46);
    if (r.U16(26) != 1 || width <= 0 || rawHeight == 0 || width > 0x7FFF || std::abs(rawHeight) > 0x7FFF)
        Invalid();
    const bool topDown = rawHeight < 0;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(std::abs(rawHeight));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Invalid();
    if (compression != kBiRgb && !(compression == kBiBitfields && (bits == 16 || bits == 32)))
        Invalid();

    qint64 headersEnd = kFileHeaderSize + headerSize;
    quint32 masks[4] = {0, 0, 0, 0};
    if (compression == kBiBitfields) {
        // The masks follow a plain info header and sit inside the longer headers.
        for (int i = 0; i < 3; ++i)
            masks[i] = r.U32(kFileHeaderSize + kInfoHeaderSize + 4 * i);
        if (headerSize >= 56)
            masks[3] = r.U32(kFileHeaderSize + 52);
        if (headerSize == kInfoHeaderSize)
            headersEnd += 12;
        if ((masks[0] | masks[1] | masks[2]) == 0)
            Invalid();
    }
    QList<QRgb> table;
    if (bits <= 8) {
        const quint32 count = std::min<quint32>(colorsUsed ? colorsUsed : 1u << bits, 1u << bits);
        const uchar *quads = r.Bytes(headersEnd, qint64(count) * 4);
        for (quint32 i = 0; i < count; ++i)
            table.append(qRgb(quads[4 * i + 2], quads[4 * i + 1], quads[4 * i]));
        headersEnd += qint64(count) * 4;
    }
    const qint64 offBits = r.U32(10);
    const qint64 dataStart = offBits >= headersEnd && offBits <= r.Size() ? offBits : headersEnd;
    const qint64 stride = RowStride(w, bits);
    const uchar *data = r.Bytes(dataStart, stride * h);
    auto sourceRow = [&](int y) { return data + stride * (topDown ? y : h - 1 - y); };

    TDecoded result;
    QImage &img = result.image;
    using F = QImage::Format;
    if (bits <= 8) {
        img = QImage(w, h, bits == 1 ? F::Format_Mono : F::Format_Indexed8);
        if (img.isNull())
            Invalid();
        int highest = 0;
        for (int y = 0; y < h; ++y) {
            const uchar *src = sourceRow(y);
            uchar *dst = img.scanLine(y);
            if (bits == 1) {
                std::memcpy(dst, src, static_cast<size_t>((w + 7) / 8));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                dst[x] = bits == 8 ? src[x] : (x % 2 ? src[x / 2] & 0x0F : src[x / 2] >> 4);
                highest = std::max<int>(highest, dst[x]);
            }
        }
        // Indices past the colour table would make the image read past its table.
        const int needed = bits == 1 ? 2 : highest + 1;
        while (table.size() < needed)
            table.append(qRgb(0, 0, 0));
        img.setColorTable(table);
        result.format = bits == 1 ? TPixelFormat::pf1bit : bits == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
    } else if (bits == 24) {
        img = QImage(w, h, F::Format_RGB888);
        if (img.isNull())
            Invalid();
        for (int y = 0; y < h; ++y) {
            const uchar *src = sourceRow(y);
            uchar *dst = img.scanLine(y);
            for (int x = 0; x < w; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        }
        result.format = TPixelFormat::pf24bit;
    } else if (bits == 16 && (compression == kBiRgb || SameMasks(masks, kMask555) || SameMasks(masks, kMask565))
               && masks[3] == 0) {
        const bool is565 = compression == kBiBitfields && SameMasks(masks, kMask565);
        img = QImage(w, h, is565 ? F::Format_RGB16 : F::Format_RGB555);
        if (img.isNull())
            Invalid();
        for (int y = 0; y < h; ++y) {
            const uchar *src = sourceRow(y);
            auto *dst = reinterpret_cast<quint16 *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                dst[x] = qFromLittleEndian<quint16>(src + 2 * x) & (is565 ? 0xFFFF : 0x7FFF);
        }
        result.format = is565 ? TPixelFormat::pf16bit : TPixelFormat::pf15bit;
    } else {
        // 32 bits, and 16 bits with masks of their own: each channel is scaled from its mask.
        if (compression == kBiRgb)
            std::copy(std::begin(kMask888), std::end(kMask888), masks);
        const bool standard = bits == 32 && SameMasks(masks, kMask888) && (masks[3] == 0 || masks[3] == 0xFF000000);
        // A plain 32-bit file keeps alpha in its fourth byte when any pixel sets it.
        bool alpha = masks[3] != 0;
        if (bits == 32 && compression == kBiRgb) {
            masks[3] = 0xFF000000;
            for (int y = 0; y < h && !alpha; ++y)
                for (int x = 0; x < w && !alpha; ++x)
                    alpha = sourceRow(y)[4 * x + 3] != 0;
        }
        img = QImage(w, h, alpha ? F::Format_ARGB32 : F::Format_RGB32);
        if (img.isNull())
            Invalid();
        const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alphaChannel(alpha ? masks[3] : 0);
        for (int y = 0; y < h; ++y) {
            const uchar *src = sourceRow(y);
            auto *dst = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const quint32 v = bits == 32 ? qFromLittleEndian<quint32>(src + 4 * x)
                                             : qFromLittleEndian<quint16>(src + 2 * x);
                dst[x] = qRgba(red.Value(v, 0), green.Value(v, 0), blue.Value(v, 0), alphaChannel.Value(v, 255));
            }
        }
        result.format = standard ? TPixelFormat::pf32bit : TPixelFormat::pfCustom;
    }
    const qint32 dpmX = r.S32(38), dpmY = r.S32(42);
    if (dpmX > 0)
        img.setDotsPerMeterX(dpmX);
    if (dpmY > 0)
        img.setDotsPerMeterY(dpmY);
    return result;
}

} // namespace vcl::bmp
