// Copying the grabbed frame into a bitmap, and the blank-frame test.
#include "keyframes/ThreadSafeGraph.h"

#include "dshow/MediaType.h"

#include <QImage>
#include <cstdlib>
#include <cstring>

namespace {

// The bitmap header of a video format block (VIDEOINFOHEADER or VIDEOINFOHEADER2); false
// when the block is of another kind or too short to hold one.
bool HeaderOf(const AM_MEDIA_TYPE &type, BITMAPINFOHEADER &header)
{
    const TMediaType copy(type);
    const BITMAPINFOHEADER *found = copy.BitmapHeader();
    if (!found)
        return false;
    header = *found;
    return true;
}

// The picture of a 24- or 32-bit device-independent bitmap, top row first; null for
// other layouts or too few pixel bytes.
QImage PictureOf(const BITMAPINFOHEADER &header, const BYTE *pixels, std::size_t size)
{
    QImage::Format format;
    if (header.biBitCount == 32)
        format = QImage::Format_RGB32;
    else if (header.biBitCount == 24 && header.biCompression == BI_RGB)
        format = QImage::Format_BGR888;
    else
        return {};
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t stride = (static_cast<std::size_t>(width) * header.biBitCount + 31) / 32 * 4;
    if (size < stride * static_cast<std::size_t>(height))
        return {};
    const QImage view(pixels, width, height, static_cast<qsizetype>(stride), format);
    // A positive height means the rows are stored bottom-up.
    QImage picture = header.biHeight > 0 ? view.mirrored(false, true) : view.copy();
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool TThreadSafeGraph::IsPictureSizeAccepted(const AM_MEDIA_TYPE &type)
{
    BITMAPINFOHEADER header{};
    if (!HeaderOf(type, header))
        return false;
    const qint64 width = header.biWidth, height = std::abs(header.biHeight);
    return width >= kMinPictureSide && height >= kMinPictureSide && width * height <= kMaxPicturePixels;
}

bool TThreadSafeGraph::CopyFrame(const AM_MEDIA_TYPE &type, vcl::TBitmap *&Bitmap)
{
    if (type.majortype != MEDIATYPE_Video || !FSampleGrabber)
        return false;
    BITMAPINFOHEADER header{};
    const bool found = HeaderOf(type, header);
    LONG size = 0;
    if (FAILED(FSampleGrabber->GetCurrentBuffer(&size, nullptr)) || size <= 0)
        return false;
    const std::size_t bitFields = header.biCompression == BI_BITFIELDS ? 12 : 0;
    const std::size_t pixelOffset = header.biSize + header.biClrUsed + bitFields;
    const std::size_t needed = static_cast<std::size_t>(size) + pixelOffset;
    // Rounded up so the pixels handed to the grabber as 32-bit words stay whole.
    if (FCaptureBuffer.size() < needed)
        FCaptureBuffer.resize((needed + 3) / 4 * 4);
    if (!found)
        return false; // no header to describe the pixels with
    std::memcpy(FCaptureBuffer.data(), &header, sizeof(header));
    BYTE *pixels = FCaptureBuffer.data() + pixelOffset;
    if (FAILED(FSampleGrabber->GetCurrentBuffer(&size, reinterpret_cast<LONG *>(pixels))))
        return false;
    const QImage picture = PictureOf(header, pixels, static_cast<std::size_t>(size));
    if (picture.isNull())
        return false;
    if (!Bitmap)
        Bitmap = new vcl::TBitmap;
    Bitmap->SetImage(picture);
    return true;
}

bool IsFrameAccepted(const vcl::TBitmap *Bitmap) { return Bitmap && IsFrameAccepted(Bitmap->Image()); }

bool IsFrameAccepted(const QImage &Picture)
{
    const QImage image = Picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || image.isNull())
        return false;
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
    const QRgb c = at(w / 2, h / 2);
    const QRgb corner = at(w / 4, h / 4);
    if (at(w / 4, 3 * h / 4) != corner || at(3 * w / 4, h / 4) != corner || at(3 * w / 4, 3 * h / 4) != corner)
        return true;
    for (int y = h / 4; y <= 3 * h / 4; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = w / 4; x <= 3 * w / 4; ++x)
            if ((row[x] & 0xFFFFFFu) != c)
                return true;
    }
    return false;
}
