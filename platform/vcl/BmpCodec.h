// The BMP file codec behind TBitmap's stream methods: turns a QImage into a complete BMP
// file image (BITMAPFILEHEADER "BM", BITMAPINFOHEADER, colour table or BI_BITFIELDS masks
// where the format needs them, rows bottom-up padded to 4 bytes) and back.
// Private to platform/vcl; tests use it directly to check the byte layout.
#pragma once

#include "Bitmap.h"

#include <QByteArray>
#include <QImage>

namespace vcl::bmp {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

// The picture a BMP file image holds and the pixel format a bitmap reports for it.
struct TDecoded {
    QImage image;
    TPixelFormat format = TPixelFormat::pfDevice;
};

// Writes image as a BMP file image. A pixel format from pf1bit to pf32bit fixes the bits
// per pixel (the image is converted when it holds another format); pfDevice and pfCustom
// take the bits from the image's own format. A null or empty image gives no bytes.
QByteArray Encode(const QImage &image, TPixelFormat format);

// Reads a BMP file image of 1, 4, 8, 16, 24 or 32 bits, BI_RGB or BI_BITFIELDS, stored
// bottom-up or top-down. Throws Exception("Bitmap image is not valid") on anything else.
TDecoded Decode(const QByteArray &file);

} // namespace vcl::bmp
