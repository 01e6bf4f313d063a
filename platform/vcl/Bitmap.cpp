// TBitmap's picture handling: size, pixel formats, copying and its canvas. The BMP stream
// methods live in BitmapStream.cpp.
#include "Bitmap.h"

#include "Canvas.h"

#include <QPainter>

namespace vcl {

namespace {

QList<QRgb> MonoTable()
{
    return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

// The sixteen colours of the standard VGA palette.
QList<QRgb> Table16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
            qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The sixteen VGA colours, a 6x6x6 colour cube and 24 greys.
QList<QRgb> Table256()
{
    QList<QRgb> table = Table16();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table << qRgb(r * 51, g * 51, b * 51);
    for (int i = 0; i < 24; ++i) {
        const int v = 8 + i * 10;
        table << qRgb(v, v, v);
    }
    return table;
}

TPixelFormat FormatOf(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return TPixelFormat::pf1bit;
    case QImage::Format_Indexed8: return image.colorCount() <= 16 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
    case QImage::Format_RGB555: return TPixelFormat::pf15bit;
    case QImage::Format_RGB16: return TPixelFormat::pf16bit;
    case QImage::Format_RGB888: return TPixelFormat::pf24bit;
    default: return TPixelFormat::pf32bit;
    }
}

// The formats a bitmap keeps its pixels in; anything else is stored as 32-bit.
QImage Normalised(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB555:
    case QImage::Format_RGB16:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_Invalid: return image;
    case QImage::Format_MonoLSB: return image.convertToFormat(QImage::Format_Mono);
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0) {
        FImage = QImage();
        Changed();
        return;
    }
    QImage image;
    switch (FPixelFormat) {
    case TPixelFormat::pf1bit:
        image = QImage(width, height, QImage::Format_Mono);
        image.setColorTable(FImage.isNull() ? MonoTable() : FImage.colorTable());
        break;
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
        image = QImage(width, height, QImage::Format_Indexed8);
        image.setColorTable(!FImage.isNull() ? FImage.colorTable()
                                             : (FPixelFormat == TPixelFormat::pf4bit ? Table16() : Table256()));
        break;
    case TPixelFormat::pf15bit: image = QImage(width, height, QImage::Format_RGB555); break;
    case TPixelFormat::pf16bit: image = QImage(width, height, QImage::Format_RGB16); break;
    case TPixelFormat::pf24bit: image = QImage(width, height, QImage::Format_RGB888); break;
    default:
        image = QImage(width, height, FImage.isNull() ? QImage::Format_RGB32 : FImage.format());
        break;
    }
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8) {
        const qsizetype white = image.colorTable().indexOf(qRgb(255, 255, 255));
        image.fill(static_cast<uint>(white >= 0 ? white : image.colorCount() - 1));
        for (int y = 0; y < std::min(height, FImage.height()); ++y)
            for (int x = 0; x < std::min(width, FImage.width()); ++x)
                image.setPixel(x, y, static_cast<uint>(FImage.pixelIndex(x, y)));
    } else {
        image.fill(Qt::white);
        if (!FImage.isNull()) {
            QPainter p(&image);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, FImage);
        }
    }
    FImage = std::move(image);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value == FPixelFormat)
        return;
    FPixelFormat = value;
    if (FImage.isNull() || value == TPixelFormat::pfCustom) {
        Changed();
        return;
    }
    switch (value) {
    case TPixelFormat::pf1bit: FImage = FImage.convertToFormat(QImage::Format_Mono, MonoTable()); break;
    case TPixelFormat::pf4bit: FImage = FImage.convertToFormat(QImage::Format_Indexed8, Table16()); break;
    case TPixelFormat::pf8bit: FImage = FImage.convertToFormat(QImage::Format_Indexed8, Table256()); break;
    case TPixelFormat::pf15bit: FImage = FImage.convertToFormat(QImage::Format_RGB555); break;
    case TPixelFormat::pf16bit: FImage = FImage.convertToFormat(QImage::Format_RGB16); break;
    case TPixelFormat::pf24bit: FImage = FImage.convertToFormat(QImage::Format_RGB888); break;
    default:
        FImage = FImage.convertToFormat(FImage.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    Changed();
}

void TBitmap::Assign(const TBitmap *source)
{
    if (source == this)
        return;
    if (!source) {
        FImage = QImage();
    } else {
        FImage = source->FImage;
        FPixelFormat = source->FPixelFormat;
        FTransparent = source->FTransparent;
        FTransparentColor = source->FTransparentColor;
    }
    Changed();
}

void TBitmap::Assign(const TGraphic *source)
{
    if (const auto *bitmap = dynamic_cast<const TBitmap *>(source)) {
        Assign(bitmap);
        return;
    }
    if (!source) {
        Assign(static_cast<const TBitmap *>(nullptr));
        return;
    }
    // Any other picture is drawn into the bitmap at its own size.
    FImage = Normalised(source->ToImage());
    FPixelFormat = FormatOf(FImage);
    Changed();
}

TGraphic *TBitmap::Clone() const
{
    auto *copy = new TBitmap;
    copy->Assign(this);
    return copy;
}

void TBitmap::SetImage(const QImage &image)
{
    FImage = Normalised(image);
    if (!FImage.isNull())
        FPixelFormat = FormatOf(FImage);
    Changed();
}

void TBitmap::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentColor != clNone || FImage.isNull())
        return FTransparentColor;
    return QColorToColor(FImage.pixelColor(0, FImage.height() - 1).toRgb());
}

void TBitmap::SetTransparentColor(TColor value)
{
    if (FTransparentColor == value)
        return;
    FTransparentColor = value;
    Changed();
}

TCanvas *TBitmap::Canvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->BindImage(&FImage);
        FCanvas->OnChange = [this](TObject *) { Changed(); };
    }
    return FCanvas.get();
}

} // namespace vcl
