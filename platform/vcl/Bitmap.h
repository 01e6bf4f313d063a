// TBitmap: a device-independent picture held in a QImage, written to and read from
// streams as a complete BMP file image (file header "BM", info header, colour table or
// bit masks where the format needs them, then the rows bottom-up).
#pragma once

#include "Classes.h"
#include "Colors.h"
#include "Graphic.h"
#include "Streams.h"

#include <QImage>
#include <memory>

namespace vcl {

class TCanvas;

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
constexpr TPixelFormat pfDevice = TPixelFormat::pfDevice;
constexpr TPixelFormat pf1bit = TPixelFormat::pf1bit;
constexpr TPixelFormat pf4bit = TPixelFormat::pf4bit;
constexpr TPixelFormat pf8bit = TPixelFormat::pf8bit;
constexpr TPixelFormat pf15bit = TPixelFormat::pf15bit;
constexpr TPixelFormat pf16bit = TPixelFormat::pf16bit;
constexpr TPixelFormat pf24bit = TPixelFormat::pf24bit;
constexpr TPixelFormat pf32bit = TPixelFormat::pf32bit;
constexpr TPixelFormat pfCustom = TPixelFormat::pfCustom;

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    void SetWidth(int value) { SetSize(value, Height()); }
    void SetHeight(int value) { SetSize(Width(), value); }
    // Keeps the picture at the top left; new pixels are white.
    void SetSize(int width, int height);
    bool Empty() const override { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels: pf1bit to a black-and-white table, pf4bit and pf8bit to an
    // indexed image with the standard 16 or 256 colour table, pf15bit/pf16bit/pf24bit to
    // 5-5-5, 5-6-5 and 8-8-8 RGB, pf32bit and pfDevice to 32-bit RGB (ARGB when the
    // picture has an alpha channel). pfCustom leaves the pixels as they are.
    void SetPixelFormat(TPixelFormat value);
    void Assign(const TBitmap *source);
    void Assign(const TGraphic *source) override;
    TGraphic *Clone() const override;
    QImage ToImage() const override { return FImage; }

    // Drawn with its transparent colour left out; the colour is the bottom-left pixel's
    // unless one is set.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);

    // A canvas that draws into the picture.
    TCanvas *Canvas();

    // The picture itself, for the platform layer (canvas painting, codecs).
    QImage &Image() { return FImage; }
    const QImage &Image() const { return FImage; }
    void SetImage(const QImage &image);

    void SaveToStream(TStream &stream) const override;
    // Replaces the picture with the BMP file image at the stream's position; throws
    // Exception("Bitmap image is not valid") when the bytes are not a BMP picture.
    void LoadFromStream(TStream &stream) override;
    void SaveToFile(const QString &fileName) const { TGraphic::SaveToFile(fileName); }
    void LoadFromFile(const QString &fileName) { TGraphic::LoadFromFile(fileName); }
    // Replaces the picture with the program's bitmap resource of that name: the Qt resource
    // ":/bitmaps/NAME" (the name as given, else in capitals), a BMP or any picture Qt reads.
    // Throws Exception("Resource NAME not found") when there is none.
    void LoadFromResourceName(const QString &ResName);

private:
    QImage FImage;
    TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
    bool FTransparent = false;
    TColor FTransparentColor = clNone; // take the bottom-left pixel
    std::unique_ptr<TCanvas> FCanvas;
};

} // namespace vcl
