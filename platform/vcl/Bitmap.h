// TBitmap: a device-independent picture held in a QImage, written to and read from
// streams as a complete BMP file image (file header "BM", info header, colour table or
// bit masks where the format needs them, then the rows bottom-up).
#pragma once

#include "Classes.h"
#include "Streams.h"

#include <QImage>

namespace vcl {

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TObject {
public:
    TBitmap() = default;
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    void SetWidth(int value) { SetSize(value, Height()); }
    void SetHeight(int value) { SetSize(Width(), value); }
    void SetSize(int width, int height);
    bool Empty() const { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat value);
    void Assign(const TBitmap *source);

    // The picture itself, for the platform layer (canvas painting, codecs).
    QImage &Image() { return FImage; }
    const QImage &Image() const { return FImage; }
    void SetImage(const QImage &image);

    void SaveToStream(TStream &stream) const;
    // Replaces the picture with the BMP file image at the stream's position; throws
    // Exception("Bitmap image is not valid") when the bytes are not a BMP picture.
    void LoadFromStream(TStream &stream);
    void SaveToFile(const QString &fileName) const;
    void LoadFromFile(const QString &fileName);

    TNotifyEvent OnChange;

private:
    void Changed() { if (OnChange) OnChange(this); }
    QImage FImage;
    TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
};

} // namespace vcl
