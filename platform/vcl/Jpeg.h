// Compressed pictures read and written through Qt's image codecs: TJPEGImage for JPEG
// files and TPngImage for PNG files. Drawing them, or assigning them to a bitmap, uses the
// decoded picture.
#pragma once

#include "Graphic.h"

#include <QByteArray>
#include <QImage>

namespace vcl {

class TCodecImage : public TGraphic {
public:
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool Empty() const override { return FImage.isNull(); }
    QImage ToImage() const override { return FImage; }
    void Assign(const TGraphic *source) override;

    void SaveToStream(TStream &stream) const override;
    // Reads the rest of the stream; throws Exception("<format> image is not valid") when
    // the bytes do not decode.
    void LoadFromStream(TStream &stream) override;

    const QImage &Image() const { return FImage; }
    void SetImage(const QImage &image) { FImage = image; Changed(); }

protected:
    explicit TCodecImage(const char *format) : FFormat(format) {}
    virtual int SaveQuality() const { return -1; }
    QImage FImage;

private:
    QByteArray FFormat;
};

class TJPEGImage : public TCodecImage {
public:
    TJPEGImage() : TCodecImage("JPEG") {}
    TGraphic *Clone() const override;
    // 1..100, used when saving.
    int CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int value) { FQuality = value; }

protected:
    int SaveQuality() const override { return FQuality; }

private:
    int FQuality = 90;
};

class TPngImage : public TCodecImage {
public:
    TPngImage() : TCodecImage("PNG") {}
    TGraphic *Clone() const override;
};

} // namespace vcl
