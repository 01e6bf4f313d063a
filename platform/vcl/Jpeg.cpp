#include "Jpeg.h"

#include "SysUtils.h"

#include <QBuffer>

namespace vcl {

void TCodecImage::Assign(const TGraphic *source)
{
    if (source == this)
        return;
    FImage = source ? source->ToImage() : QImage();
    Changed();
}

void TCodecImage::SaveToStream(TStream &stream) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!FImage.save(&buffer, FFormat.constData(), SaveQuality()))
        throw Exception(QStringLiteral("%1 image cannot be written").arg(QString::fromLatin1(FFormat)));
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TCodecImage::LoadFromStream(TStream &stream)
{
    const qint64 start = stream.Position();
    QByteArray bytes(stream.Size() - start, Qt::Uninitialized);
    stream.ReadBuffer(bytes.data(), bytes.size());
    QImage image;
    if (!image.loadFromData(bytes, FFormat.constData())) {
        stream.SetPosition(start);
        throw Exception(QStringLiteral("%1 image is not valid").arg(QString::fromLatin1(FFormat)));
    }
    FImage = std::move(image);
    Changed();
}

TGraphic *TJPEGImage::Clone() const
{
    auto *copy = new TJPEGImage;
    copy->FImage = FImage;
    copy->FQuality = FQuality;
    return copy;
}

TGraphic *TPngImage::Clone() const
{
    auto *copy = new TPngImage;
    copy->FImage = FImage;
    return copy;
}

} // namespace vcl
